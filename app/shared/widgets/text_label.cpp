#include "shared/widgets/text_label.h"

#include "core/localization/bidi_text.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/font_epoch.h"
#include "shared/widgets/shaped_line.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMovie>
#include <QPainter>
#include <QPicture>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <vector>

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
    update();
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
    // A cut label asks for room by its whole text: a new text on a shown page must tell the
    // layout, which would otherwise keep the width the old text (or none) had.
    if (m_elided) updateGeometry();
}

bool TextLabel::isPlainLine() const { return !wordWrap() && isPlainText(); }

bool TextLabel::isPlainText() const {
    if (!pixmap().isNull() || !picture().isNull() || movie() || buddy()) return false;
    // A label that could once take focus or be selected lays its text out as a document (QLabel's
    // text control, a child it keeps), placed by other rules.
    if (focusPolicy() != Qt::NoFocus || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) ||
        !children().isEmpty())
        return false;
    if (indent() > 0 || (indent() < 0 && frameWidth() > 0)) return false;
    const QString shown = QLabel::text();
    // QLabel sizes an empty label by another rule (a character's room): left to it.
    if (shown.isEmpty()) return false;
    return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
}

// QLabel's hint of a line of text that does not wrap: the text's bounds in a 2000-pixel box,
// aligned as shown but not centred, with the margins around; its minimum is the same.
QSize TextLabel::plainLineHint() const {
    ensurePolished();
    const QString shown = QLabel::text();
    const QMargins contents = contentsMargins();
    const int extra = 2 * margin();
    if (!m_hint.holds(shown, font()) && lineOf(shown)) {
        // QLabel's bounds of one line: its natural width and its height, each up to a whole pixel.
        m_hint = {shown, font(), QRect(0, 0, int(std::ceil(m_line.width)), int(std::ceil(m_line.height))), 0, true, fontEpoch()};
    } else if (!m_hint.holds(shown, font())) {
        const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(direction, QLabel::alignment())) & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
        const int width = 2000 - (extra + contents.left() + contents.right());
        m_hint = {shown, font(), fontMetrics().boundingRect(0, 0, width, 2000, flags, shown), 0, true, fontEpoch()};
    }
    const QSize size(m_hint.bounds.width() + extra + contents.left() + contents.right(),
                     m_hint.bounds.height() + extra + contents.top() + contents.bottom());
    return size.expandedTo(minimumSize());
}

qreal TextLabel::advanceOf(const QString& text) const {
    if (!m_advance.holds(text, font())) {
        const Line* line = lineOf(text);
        m_advance = {text, font(), {}, line ? line->advance : QFontMetricsF(font()).horizontalAdvance(text), true, fontEpoch()};
    }
    return m_advance.advance;
}

bool TextLabel::Measure::holds(const QString& t, const QFont& f) const {
    return valid && fonts == fontEpoch() && text == t && font == f;
}

const TextLabel::Line* TextLabel::lineOf(const QString& text) const {
    const QFont f = font();
    if (m_line.layout && m_line.fonts == fontEpoch() && m_line.text == text && m_line.font == f) return &m_line;
    // The font as this widget's painter resolves it.
    const ShapedLine shaped = labelLine(text, f, this);
    if (!shaped.layout) return nullptr;
    m_line = {shaped, text, f, fontEpoch()};
    return &m_line;
}

bool TextLabel::paintsItself() const {
    if (!isEnabled() || frameShape() != QFrame::NoFrame || !isPlainLine()) return false;
    // A mnemonic (QLabel keeps one from a buddy it had) and the colours of a style sheet set on
    // the label or around it, which QLabel reads as it paints, are left to QLabel.
    const QString shown = QLabel::text();
    if (shown.contains(u'&')) return false;
    // Qt marks every widget a sheet styles, its own or one around it: only a marked label looks.
    if (testAttribute(Qt::WA_StyleSheet))
        for (const QWidget* w = this; w; w = w->parentWidget())
            if (!w->styleSheet().isEmpty()) return false;
    return lineOf(shown);
}

QSize TextLabel::sizeHint() const {
    QSize hint = isPlainLine() ? plainLineHint() : QLabel::sizeHint();
    // Sized for the whole text, not for what is shown after cutting it.
    if (m_elided) hint.setWidth(qRound(advanceOf(m_full)) + 2 * margin() + 2);
    return hint;
}

// A layout asks a wrapped label's height for every width it tries, and QLabel wraps the text
// anew each time: a text that fits its width on one line is as tall as that line.
int TextLabel::heightForWidth(int width) const {
    if (wordWrap() && !m_elided && width >= 0 && isPlainText()) {
        ensurePolished();
        const QString shown = QLabel::text();
        const QMargins contents = contentsMargins();
        const int extra = 2 * margin();
        const int room = std::max(width, minimumWidth()) - (extra + contents.left() + contents.right());
        if (const Line* line = lineOf(shown); line && std::ceil(line->width) <= room)
            return std::max(int(std::ceil(line->height)) + extra + contents.top() + contents.bottom(), minimumHeight());
    }
    return QLabel::heightForWidth(width);
}

QSize TextLabel::minimumSizeHint() const {
    QSize hint = isPlainLine() ? plainLineHint() : QLabel::minimumSizeHint();
    if (m_elided) {
        const QString ellipsis = QStringLiteral("…");
        if (!m_ellipsis.holds(ellipsis, font())) {
            // Measured once for every label in the font.
            const ShapedLine shaped = shapedLine(ellipsis, font(), this);
            const int advance = shaped.layout ? qRound(shaped.advance) : fontMetrics().horizontalAdvance(ellipsis);
            m_ellipsis = {ellipsis, font(), {}, qreal(advance), true, fontEpoch()};
        }
        hint.setWidth(std::min(hint.width(), int(m_ellipsis.advance) * 3));
    }
    return hint;
}

void TextLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || (event->type() == QEvent::PaletteChange && !m_inking)) restyle();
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
    applyInk();
    refit();
}

namespace {

// `base` with `ink` for its text in every colour group. Labels of a tone on one page start
// from equal palettes with the same ink: each pair is made once and shared (six brushes set
// one by one cost a label more than the rest of its ink). Every widget's palette is a copy of
// its own, so they are told apart by what they hold.
QPalette inked(const QPalette& base, const QColor& ink) {
    struct Made {
        QPalette base;
        QRgb ink;
        QPalette result;
    };
    static std::vector<Made> made;
    const QRgb rgba = ink.rgba();
    for (const Made& m : made)
        if (m.ink == rgba && m.base.resolveMask() == base.resolveMask() && m.base == base) return m.result;
    QPalette p = base;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::WindowText, ink);
        p.setColor(group, QPalette::Text, ink);
    }
    // A few pairs at a time: a theme switch brings new palettes, and the old are not asked again.
    if (made.size() >= 8) made.erase(made.begin());
    made.push_back({base, rgba, p});
    return p;
}

}  // namespace

// The ink goes into the palette, not a style sheet of the label's own (which costs a style of
// its own and a parse for every label). The application style sheet resets a widget's palette
// when it polishes it, so the ink is applied again after every polish.
void TextLabel::applyInk() {
    const QColor ink = color();
    const QPalette& current = palette();
    bool same = true;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        same = same && current.color(group, QPalette::WindowText) == ink && current.color(group, QPalette::Text) == ink;
    if (same) return;
    const QPalette p = inked(current, ink);
    // Its own ink changes nothing else: restyling for it would only find the same font and ink.
    m_inking = true;
    setPalette(p);
    m_inking = false;
}

// A box is painted under the text rather than given as a style sheet of the label's own (see
// applyInk), so a restyle can never take it away.
void TextLabel::paintEvent(QPaintEvent* event) {
    if (m_fill || m_border) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(m_border ? QPen(*m_border, 1) : QPen(Qt::NoPen));
        p.setBrush(m_fill ? QBrush(*m_fill) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(box, m_radius, m_radius);
    }
    if (!paintsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    // Where QLabel's painting puts the line: in its contents less its margin, aligned in the
    // text's direction, clipped there only when it does not fit.
    const QRectF r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(QStyle::visualAlignment(m_line.direction, QLabel::alignment()));
    qreal y = 0, x = 0, inkX = 0;
    if (flags & Qt::AlignBottom)
        y = r.height() - m_line.height;
    else if (flags & Qt::AlignVCenter)
        y = (r.height() - m_line.height) / 2;
    if (flags & Qt::AlignRight) {
        x = r.width() - m_line.advance;
        inkX = r.width() - m_line.width;
    } else if (flags & Qt::AlignHCenter) {
        x = (r.width() - m_line.advance) / 2;
        inkX = (r.width() - m_line.width) / 2;
    }
    QPainter p(this);
    if (!r.contains(QRectF(r.x() + inkX, r.y() + y, m_line.width, m_line.height))) p.setClipRect(r, Qt::IntersectClip);
    p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));
    m_line.layout->lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + y));
}

bool TextLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish) applyInk();
    return handled;
}

void TextLabel::refit() {
    // A text put in through a plain QLabel handle is kept, not wiped.
    if (QLabel::text() != m_shown) m_full = QLabel::text();
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(m_full));
    const QString text = layoutDirection() == Qt::RightToLeft && !rich ? isolateLeftToRightRuns(m_full) : m_full;
    // A text that fits is shown whole: only a longer one is measured for its cut.
    const bool fits = !m_elided || (text == m_full && advanceOf(text) <= std::max(0, width()));
    // A cut text keeps its "..." at its own end, also inside a page of the other direction.
    m_shown = fits  ? text
              : rich ? fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, width()))
                     : elidedInOwnDirection(text, fontMetrics(), width());
    if (QLabel::text() != m_shown) QLabel::setText(m_shown);
    // Set only when it changes: setToolTip sends an event every time, and a cut label refits at
    // every resize.
    if (m_elided) {
        const QString tip = m_shown == text ? QString() : m_full;
        if (toolTip() != tip) setToolTip(tip);
    }
}

}  // namespace kesto
