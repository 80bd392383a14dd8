#include "features/dashboard/widgets/chart_parts.h"

#include "core/theme/money_colors.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {
namespace {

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

void StatRow::restyle() {
    m_label->setColor(moneyColors::chartSecondaryText());
    m_value->setColor(m_color());
    m_square->update();
}

}  // namespace kesto
