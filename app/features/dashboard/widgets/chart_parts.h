// Small pieces of the chart cards: a coloured square with a label (legend), and the same
// square beside a label over a bold value (figure rows of the donut card).
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace kesto {

class TextLabel;

// The colour is asked again on every paint, so a theme switch repaints it right.
using ColorFn = std::function<QColor()>;

class LegendDot : public QWidget {
    Q_OBJECT
public:
    LegendDot(ColorFn color, const QString& label, QWidget* parent = nullptr);
    void restyle();

private:
    ColorFn m_color;
    QWidget* m_square;
    TextLabel* m_label;
};

class StatRow : public QWidget {
    Q_OBJECT
public:
    StatRow(ColorFn color, const QString& label, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;
    void restyle();

private:
    ColorFn m_color;
    QWidget* m_square;
    TextLabel* m_label;
    TextLabel* m_value;
};

}  // namespace kesto
