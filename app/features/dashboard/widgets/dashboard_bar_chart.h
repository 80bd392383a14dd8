// The dashboard's sales-against-expenses card: a period drop-down, the legend, and one pair of
// bars per bucket of the chart series (Qt Charts), with the compact amount on hover. With no
// figure above zero the whole card is hidden.
#pragma once

#include "features/reports/data/chart_data.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QStackedLayout;

class QChartView;

namespace kesto {

class BarChartView;
class ChartTooltip;

class CellContainer;
class NeumorphicBox;

class DashboardBarChart : public QWidget {
    Q_OBJECT
public:
    DashboardBarChart(CellContainer& cells, QString companyId, QString baseCurrency, QWidget* parent = nullptr);

    enum class Shown { Loading, Nothing, Chart };
    Shown shown() const { return m_shown; }
    QComboBox* periodDropdown() const { return m_period; }
    QChartView* chartView() const;
    // The tooltip of a bar: "Sales" or "Exp", a line break and the compact amount.
    QString tooltipFor(int bucket, bool sales) const;
    // 1.3 times the largest value (100 when everything is 0): the top of the scale.
    double scaleTop() const { return m_scaleTop; }
    // Where the bar of a bucket is painted, in the chart view's coordinates (empty when none).
    QRectF barRect(int bucket, bool sales) const;
    // A bucket's name and where it is drawn under its bars, in the chart view's coordinates.
    QString bucketLabel(int bucket) const;
    QRectF labelRect(int bucket) const;
    // The heights the value grid's lines are drawn at (a quarter of the largest value apart,
    // from the base up to the scale's top), in the chart view's coordinates.
    QList<qreal> gridLines() const;
    // Whether the bars are still growing from the axis (for 150 ms after new figures).
    bool isGrowing() const;
    // The hover tip over a bar (what hovering shows), on the chart's surface colour.
    void showTooltip(int bucket, bool sales);
    ChartTooltip* tooltip() const { return m_tooltip; }

    static QList<std::pair<ChartPeriod, QString>> periodLabels();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onData();
    void render();
    void restyle();
    void recolor();

    CellContainer& m_cells;
    QString m_companyId;
    QString m_currency;
    QList<MonthlyChartData> m_data;
    Shown m_shown = Shown::Loading;
    double m_scaleTop = 130;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    NeumorphicBox* m_card = nullptr;
    QComboBox* m_period = nullptr;
    BarChartView* m_view = nullptr;
    ChartTooltip* m_tooltip = nullptr;
    QList<QWidget*> m_legend;
};

}  // namespace kesto
