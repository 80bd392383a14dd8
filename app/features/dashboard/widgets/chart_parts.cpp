/*
 * Builds the small labelled pieces of the charts and a hover tip that sizes and places itself.
 * Squares ask for their colour while painting, but labels store theirs, so the owner has to call
 * restyle() after a theme change. The tip is measured and painted with one font, and each call to
 * show it replaces text, colour and place.
 */
#include "features/dashboard/widgets/chart_parts.h"

#include "core/theme/money_colors.h"
#include "shared/widgets/text_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace kesto {
namespace {

// Holds the function, not a colour, so a plain update() is enough to show a new theme.
class ColorSquare : public QWidget {
public:
    ColorSquare(ColorFn color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color());
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    ColorFn m_color;
};

}  // namespace

LegendDot::LegendDot(ColorFn color, const QString& label, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The square gets its own copy of the function and does not depend on the row for it.
    m_square = new ColorSquare(m_color, this);
    row->addWidget(m_square, 0, Qt::AlignVCenter);
    m_label = new TextLabel(label, 11, QFont::Normal, TextLabel::Tone::Primary, this);
    row->addWidget(m_label);
    restyle();
}

void LegendDot::restyle() {
    m_label->setColor(moneyColors::chartSecondaryText());
    m_square->update();
}

StatRow::StatRow(ColorFn color, const QString& label, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_square = new ColorSquare(m_color, this);
    row->addWidget(m_square, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_label = new TextLabel(label, 10, QFont::Normal, TextLabel::Tone::Primary, this);
    m_value = new TextLabel({}, 13, QFont::Bold, TextLabel::Tone::Primary, this);
    column->addWidget(m_label);
    column->addWidget(m_value);
    row->addLayout(column, 1);
    restyle();
}

void StatRow::setValue(const QString& value) { m_value->setText(value); }
QString StatRow::value() const { return m_value->fullText(); }

// The value takes its colour once, here, unlike the square; without this call it would keep the
// old theme's shade.
void StatRow::restyle() {
    m_label->setColor(moneyColors::chartSecondaryText());
    m_value->setColor(m_color());
    m_square->update();
}

ChartTooltip::ChartTooltip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chartTooltip"));
    // Otherwise the tip could come under the pointer, end the bar's hover and make itself flicker.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

QFont ChartTooltip::tipFont() const {
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

void ChartTooltip::showAbove(const QString& text, const QColor& color, const QRectF& anchor) {
    m_text = text;
    m_color = color;
    const QFontMetrics metrics(tipFont());
    // Without the single-line flag, line breaks count, so a text of two lines gets the height of
    // both.
    const QSize textSize = metrics.size(0, text);
    const QSize box(textSize.width() + 20, textSize.height() + 12);
    // Centred on the anchor, 6 above it. A box of 80 by 40 over an anchor with centre x 30 and top
    // 100 gets x = -10 and y = 54; the clamp below then moves x to 0.
    QPoint at(int(anchor.center().x() - box.width() / 2.0), int(anchor.top() - box.height() - 6));
    if (const QWidget* p = parentWidget()) {
        // The inner maximum keeps the upper bound from going below 0 when the box is wider than
        // the parent, as std::clamp requires ordered bounds.
        at.setX(std::clamp(at.x(), 0, std::max(0, p->width() - box.width())));
        // Near the top edge the tip slides down over the bar rather than being cut off.
        at.setY(std::max(0, at.y()));
    }
    setGeometry(QRect(at, box));
    show();
    raise();
    update();
}

void ChartTooltip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor edge = moneyColors::chartSecondaryText();
    edge.setAlphaF(0.35f);
    p.setPen(QPen(edge, 1));
    p.setBrush(moneyColors::chartSurface());
    // The half pixel inset puts the one pixel outline on whole pixels, so it looks sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setFont(tipFont());
    p.setPen(m_color);
    p.setLayoutDirection(Qt::LeftToRight);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

}  // namespace kesto
