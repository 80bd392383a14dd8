// Small pieces of the chart cards: a coloured square with a label (legend), the same square
// beside a label over a bold value (figure rows of the donut card), and the hover tip.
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

// The tip shown over a hovered bar: centred bold lines in the bar's colour on the chart's
// surface colour (not the application's dark tooltip), always left to right. A child of the
// chart, so it moves and hides with it; the pointer passes through it.
class ChartTooltip : public QWidget {
    Q_OBJECT
public:
    explicit ChartTooltip(QWidget* parent);
    // Shows the text centred above `anchor` (parent coordinates), kept inside the parent.
    void showAbove(const QString& text, const QColor& color, const QRectF& anchor);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont tipFont() const;
    QString m_text;
    QColor m_color;
};

}  // namespace kesto
