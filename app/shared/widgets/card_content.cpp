#include "shared/widgets/card_content.h"

#include "shared/widgets/text_label.h"

#include "core/theme/neumorphic_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

namespace {

int pixelSize(CardContent::Style style) {
    switch (style) {
    case CardContent::Title: return 15;
    case CardContent::Detail: return 12;
    case CardContent::Status: return 11;
    }
    return 12;
}

}  // namespace

CardContent::CardContent(QWidget* mark, int minimumHeight, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    if (mark) {
        mark->setParent(this);
        row->addWidget(mark);
    }
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(2);
    row->addLayout(m_lines, 1);
    m_figures = new QVBoxLayout;
    m_figures->setSpacing(2);
    row->addLayout(m_figures);
    setMinimumHeight(minimumHeight);
}

TextLabel* CardContent::addLine(const QString& text, const QString& objectName, Style style) {
    auto* label = new TextLabel(text, pixelSize(style), style == Detail ? QFont::Normal : QFont::Bold,
                                style == Detail ? TextLabel::Tone::Secondary : TextLabel::Tone::Primary, this);
    label->setObjectName(objectName);
    label->setElided(true);
    m_lines->addWidget(label);
    return label;
}

TextLabel* CardContent::addFigure(const QString& text, const QString& objectName, Style style, std::optional<QColor> color) {
    auto* label = new TextLabel(text, pixelSize(style), style == Detail ? QFont::Normal : QFont::Bold,
                                TextLabel::Tone::Primary, this);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (color) label->setColor(color);
    if (m_figureWidth > 0) label->setFixedWidth(m_figureWidth);
    m_figures->addWidget(label);
    return label;
}

void CardContent::addFigureWidget(QWidget* widget) {
    widget->setParent(this);
    m_figures->addWidget(widget, 0, Qt::AlignTrailing);
}

void CardContent::setFigureWidth(int width) {
    m_figureWidth = width;
    for (int i = 0; i < m_figures->count(); ++i)
        if (auto* label = qobject_cast<TextLabel*>(m_figures->itemAt(i)->widget())) label->setFixedWidth(width);
}

void CardContent::setFigureSpacing(int spacing) { m_figures->setSpacing(spacing); }

StatusChip::StatusChip(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color) {
    // Grows in height with its column, as a label does.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(text);
}

QFont StatusChip::chipFont() {
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(11);
    f.setWeight(QFont::Bold);
    return f;
}

QSize StatusChip::sizeHint() const {
    const QFontMetrics fm(chipFont());
    // A framed label's room: the text, half an "x" each side, the padding and the border.
    const int text = fm.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::AlignVCenter, m_text).width();
    return {text + 2 * (fm.horizontalAdvance(QLatin1Char('x')) / 2) + 2 * (padX + 1), fm.height() + 2 * (padY + 1)};
}

void StatusChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(NeumorphicTheme::withAlpha(m_color, 0.3), 1));
    p.setBrush(NeumorphicTheme::withAlpha(m_color, 0.1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    // Where a framed label puts its text: at the leading side, half an "x" in.
    const QFont font = chipFont();
    const int indent = QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect text = rect().adjusted(padX + 1 + (rtl ? 0 : indent), padY + 1, -(padX + 1 + (rtl ? indent : 0)), -(padY + 1));
    p.setFont(font);
    p.setPen(m_color);
    p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_text);
}

QWidget* statusChip(const QString& text, const QColor& color, const QString& objectName) {
    auto* chip = new StatusChip(text, color);
    chip->setObjectName(objectName);
    return chip;
}

}  // namespace kesto
