#include "shared/widgets/text_label.h"

#include "core/localization/bidi_text.h"
#include "core/theme/neumorphic_theme.h"

#include <QEvent>
#include <QTextDocument>

namespace kesto {

TextLabel::TextLabel(const QString& text, int pixelSize, QFont::Weight weight, Tone tone, QWidget* parent)
    : QLabel(parent), m_pixelSize(pixelSize), m_weight(weight), m_tone(tone) {
    restyle();
    setText(text);
    applyAlignment();
}

void TextLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    applyAlignment();
}

void TextLabel::applyAlignment() {
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    Qt::Alignment shown = m_alignment & Qt::AlignVertical_Mask;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (horizontal & Qt::AlignHCenter)
        shown |= Qt::AlignHCenter;
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        shown |= Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight);
    else
        shown |= Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    QLabel::setAlignment(shown);
}

void TextLabel::setTone(Tone tone) {
    m_tone = tone;
    restyle();
}

void TextLabel::setColor(std::optional<QColor> color) {
    m_color = color;
    restyle();
}

QColor TextLabel::color() const {
    if (m_color) return *m_color;
    const auto& c = NeumorphicTheme::colors();
    return m_tone == Tone::Primary ? c.textPrimary : c.textSecondary;
}

void TextLabel::setBox(std::optional<QColor> fill, std::optional<QColor> border, int radius) {
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    restyle();
}

QString TextLabel::fullText() const { return QLabel::text() == m_shown ? m_full : QLabel::text(); }

void TextLabel::setPixelSize(int pixelSize) {
    m_pixelSize = pixelSize;
    restyle();
}

void TextLabel::setWeight(QFont::Weight weight) {
    m_weight = weight;
    restyle();
}

void TextLabel::setItalic(bool italic) {
    m_italic = italic;
    restyle();
}

void TextLabel::setLetterSpacing(qreal pixels) {
    m_letterSpacing = pixels;
    restyle();
}

void TextLabel::setElided(bool elided) {
    m_elided = elided;
    if (elided) setWordWrap(false);
    refit();
}

void TextLabel::setText(const QString& text) {
    m_full = text;
    m_shown = QLabel::text();
    refit();
}

QSize TextLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    // Sized for the whole text, not for what is shown after cutting it.
    if (m_elided) hint.setWidth(fontMetrics().horizontalAdvance(m_full) + 2 * margin() + 2);
    return hint;
}

QSize TextLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    if (m_elided) hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3));
    return hint;
}

void TextLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyAlignment();
        refit();
    }
    QLabel::changeEvent(event);
}

void TextLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (m_elided) refit();
}

void TextLabel::restyle() {
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(m_pixelSize);
    f.setWeight(m_weight);
    f.setItalic(m_italic);
    if (m_letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing);
    if (font() != f) setFont(f);
    // A style sheet, not the palette: the application style sheet would win over a palette.
    const QColor ink = color();
    QString sheet = QStringLiteral("QLabel { color: %1; background: %2;").arg(ink.name(QColor::HexArgb),
                                                                         m_fill ? m_fill->name(QColor::HexArgb) : QStringLiteral("transparent"));
    if (m_border) sheet += QStringLiteral(" border: 1px solid %1;").arg(m_border->name(QColor::HexArgb));
    if (m_radius > 0) sheet += QStringLiteral(" border-radius: %1px;").arg(m_radius);
    sheet += QStringLiteral(" }");
    if (styleSheet() != sheet) setStyleSheet(sheet);
    refit();
}

void TextLabel::refit() {
    // A text put in through a plain QLabel handle is kept, not wiped.
    if (QLabel::text() != m_shown) m_full = QLabel::text();
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(m_full));
    const QString text = layoutDirection() == Qt::RightToLeft && !rich ? isolateLeftToRightRuns(m_full) : m_full;
    m_shown = m_elided ? fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, width())) : text;
    if (QLabel::text() != m_shown) QLabel::setText(m_shown);
    if (m_elided) setToolTip(m_shown == text ? QString() : m_full);
}

}  // namespace kesto
