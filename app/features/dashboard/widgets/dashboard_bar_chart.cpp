#include "features/dashboard/widgets/dashboard_bar_chart.h"

#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/currency_utils.h"
#include "features/dashboard/widgets/chart_parts.h"
#include "features/reports/data/reports_providers.h"
#include "shared/widgets/loading_spinner.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QValueAxis>
#include <QVariantAnimation>
#include <algorithm>

namespace kesto {
namespace {

// The period selector: the chosen label in bold, then a small down arrow, on a rounded surface.
class PeriodDropdown : public QComboBox {
public:
    explicit PeriodDropdown(QWidget* parent) : QComboBox(parent) {}
    QSize sizeHint() const override {
        QFont f = font();
        f.setBold(true);
        int widest = 0;
        for (int i = 0; i < count(); ++i) widest = qMax(widest, QFontMetrics(f).horizontalAdvance(itemText(i)));
        return {widest + 12 + 10 + 6 + 12, 30};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The popup's sheet goes on when the popup first opens: a style change makes QComboBox
    // build its popup (a list view with its scroll bars) there and then, which a dashboard
    // that is only looked at never needs and pays for again when it is left.
    void setPopupSheet(const QString& sheet) {
        m_popupSheet = sheet;
        if (m_opened) setStyleSheet(m_popupSheet);
    }
    void showPopup() override {
        if (!m_opened) {
            m_opened = true;
            setStyleSheet(m_popupSheet);
        }
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        QColor shade = moneyColors::chartSecondaryText();
        shade.setAlphaF(0.18f);
        p.setBrush(shade);
        p.drawRoundedRect(r.translated(1.5, 1.5), 10, 10);
        p.setBrush(moneyColors::chartSurface());
        p.drawRoundedRect(r, 10, 10);
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(moneyColors::chartPrimaryText());
        const QRectF text = r.adjusted(12, 0, -28, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, currentText());
        const qreal ax = r.right() - 18, ay = r.center().y();
        QPainterPath arrow;
        arrow.moveTo(ax - 4, ay - 2);
        arrow.lineTo(ax + 4, ay - 2);
        arrow.lineTo(ax, ay + 3);
        arrow.closeSubpath();
        p.fillPath(arrow, moneyColors::chartPrimaryText());
    }

private:
    QString m_popupSheet;
    bool m_opened = false;
};

constexpr qreal barWidth = 10;
constexpr qreal barGap = 4;
constexpr qreal barRadius = 4;

}  // namespace

// Qt Charts lays out the value axis and its grid and reports hovering, but draws square bars
// that fill a share of each group. Its own bars are therefore clear (they still catch the
// pointer), and this view paints the visible ones over them: 10 units wide, 4 apart, top
// corners rounded. The buckets' names under the bars and the value grid are painted here too:
// an axis holds a text item (with a text document) for each name and each grid line's label,
// hidden or not, and the dashboard pays for all of them again whenever it is left. The value
// axis is kept for the scale alone, with the fewest ticks it takes.
class BarChartView : public QChartView {
public:
    using QChartView::QChartView;

    // The band under the plot that holds the buckets' names.
    static int labelBand(const QFont& font) { return QFontMetrics(font).height() + 8; }

    void setBars(QBarSeries* series, QList<std::pair<double, double>> values, QStringList labels, QFont labelFont,
                 double gridStep, double scaleTop) {
        m_series = series;
        m_gridStep = gridStep;
        m_scaleTop = scaleTop;
        m_values = std::move(values);
        m_labels = std::move(labels);
        m_labelFont = std::move(labelFont);
        m_grow.stop();
        m_grow.setStartValue(0.0);
        m_grow.setEndValue(1.0);
        m_grow.setDuration(150);
        m_grow.setEasingCurve(QEasingCurve::Linear);
        m_grow.start();
        fitSeries();
    }
    // Where the bar of a bucket is drawn once grown, in view coordinates.
    QRectF barRect(int bucket, bool sales) const { return viewportTransform().mapRect(sceneBar(bucket, sales, 1.0)); }
    bool isGrowing() const { return m_grow.state() == QAbstractAnimation::Running; }
    // The same in scene coordinates, `share` of its height grown.
    QRectF sceneBar(int bucket, bool sales, qreal share) const {
        if (!m_series || !chart() || bucket < 0 || bucket >= m_values.size()) return {};
        const double value = sales ? m_values.at(bucket).first : m_values.at(bucket).second;
        const QPointF base = chart()->mapToScene(chart()->mapToPosition(QPointF(bucket, 0), m_series));
        const QPointF top = chart()->mapToScene(chart()->mapToPosition(QPointF(bucket, value), m_series));
        const qreal left = sales ? base.x() - barGap / 2 - barWidth : base.x() + barGap / 2;
        const qreal height = (base.y() - top.y()) * share;
        return QRectF(left, base.y() - height, barWidth, height);
    }
    // Where a bucket's name is drawn, in view coordinates: centred under its bars, in the band
    // below the plot.
    QRectF labelRect(int bucket) const { return viewportTransform().mapRect(sceneLabel(bucket)); }
    QString label(int bucket) const { return m_labels.value(bucket); }
    QRectF sceneLabel(int bucket) const {
        if (!m_series || !chart() || bucket < 0 || bucket >= m_labels.size()) return {};
        const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
        const qreal group = plot.width() / m_labels.size();
        const qreal centre = chart()->mapToScene(chart()->mapToPosition(QPointF(bucket, 0), m_series)).x();
        return QRectF(centre - group / 2, plot.bottom(), group, labelBand(m_labelFont));
    }
    // The heights the grid lines stand at, in scene coordinates: every step from the base up to
    // the scale's top.
    QList<qreal> gridLines() const {
        QList<qreal> ys;
        if (!m_series || !chart() || m_gridStep <= 0) return ys;
        for (int k = 0;; ++k) {
            const double value = k * m_gridStep;
            if (value > m_scaleTop && !qFuzzyCompare(value, m_scaleTop)) break;
            ys.append(chart()->mapToScene(chart()->mapToPosition(QPointF(0, value), m_series)).y());
        }
        return ys;
    }
    // The clear series bars span both painted bars and their gap, so the pointer finds them.
    void fitSeries() {
        if (!m_series || !chart() || m_values.isEmpty()) return;
        const qreal group = chart()->plotArea().width() / m_values.size();
        if (group > 0) m_series->setBarWidth(std::min(1.0, (2 * barWidth + barGap) / group));
    }

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override {
        QChartView::drawBackground(painter, rect);
        if (!m_series || !chart()) return;
        const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen grid(moneyColors::chartGrid());
        grid.setWidthF(1);
        painter->setPen(grid);
        for (const qreal y : gridLines()) painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter->restore();
    }
    void drawForeground(QPainter* painter, const QRectF& rect) override {
        QChartView::drawForeground(painter, rect);
        if (!m_series || !chart()) return;
        const qreal share = m_grow.state() == QAbstractAnimation::Running ? m_grow.currentValue().toReal() : 1.0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        for (int i = 0; i < m_values.size(); ++i) {
            for (const bool sales : {true, false}) {
                // In scene coordinates, which is what this painter draws in.
                const QRectF bar = sceneBar(i, sales, share);
                if (bar.height() <= 0) continue;
                const qreal r = std::min({barRadius, bar.height(), bar.width() / 2});
                // Round at the top, square at the base.
                QPainterPath path;
                path.setFillRule(Qt::WindingFill);
                path.addRoundedRect(bar, r, r);
                path.addRect(bar.adjusted(0, r, 0, 0));
                painter->fillPath(path, sales ? moneyColors::income() : moneyColors::expense());
            }
        }
        painter->setFont(m_labelFont);
        painter->setPen(moneyColors::chartSecondaryText());
        for (int i = 0; i < m_labels.size(); ++i) {
            const QRectF box = sceneLabel(i);
            painter->drawText(box.adjusted(0, labelPadding, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                              QFontMetrics(m_labelFont).elidedText(m_labels[i], Qt::ElideRight, int(box.width())));
        }
        painter->restore();
    }
    void resizeEvent(QResizeEvent* event) override {
        QChartView::resizeEvent(event);
        fitSeries();
    }

public:
    QVariantAnimation m_grow;

private:
    static constexpr int labelPadding = 6;  // from the plot's foot to the names' tops
    QBarSeries* m_series = nullptr;
    QList<std::pair<double, double>> m_values;
    QStringList m_labels;
    QFont m_labelFont;
    double m_gridStep = 0;
    double m_scaleTop = 0;
};

QList<std::pair<ChartPeriod, QString>> DashboardBarChart::periodLabels() {
    return {{ChartPeriod::daily, QStringLiteral("Daily")},       {ChartPeriod::weekly, QStringLiteral("Weekly")},
            {ChartPeriod::monthly, QStringLiteral("Monthly")},   {ChartPeriod::quarterly, QStringLiteral("Quarterly")},
            {ChartPeriod::sixMonth, QStringLiteral("6-Month")},  {ChartPeriod::yearly, QStringLiteral("Yearly")}};
}

DashboardBarChart::DashboardBarChart(CellContainer& cells, QString companyId, QString baseCurrency, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_companyId(std::move(companyId)), m_currency(std::move(baseCurrency)) {
    setObjectName(QStringLiteral("DashboardBarChart"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget(this);
    m_loading->setFixedHeight(260);
    auto* spinRow = new QHBoxLayout(m_loading);
    spinRow->addWidget(new LoadingSpinner(m_loading), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    m_period = new PeriodDropdown(body);
    m_period->setObjectName(QStringLiteral("chartPeriod"));
    for (const auto& [period, label] : periodLabels()) m_period->addItem(label, int(period));
    header->addWidget(m_period);
    header->addStretch(1);
    auto* sales = new LegendDot([] { return moneyColors::income(); }, QStringLiteral("Sales"), body);
    auto* expenses = new LegendDot([] { return moneyColors::expense(); }, QStringLiteral("Expenses"), body);
    m_legend = {sales, expenses};
    header->addWidget(sales);
    header->addSpacing(12);
    header->addWidget(expenses);
    column->addLayout(header);

    m_view = new BarChartView(body);
    connect(&m_view->m_grow, &QVariantAnimation::valueChanged, m_view, [this] { m_view->viewport()->update(); });
    m_view->setObjectName(QStringLiteral("barChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFixedHeight(180 + 26);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    m_tooltip = new ChartTooltip(m_view);
    column->addWidget(m_view);

    m_card = new NeumorphicBox(body, this);
    m_card->setRadius(20);
    m_stack->addWidget(m_card);

    auto* nothing = new QWidget(this);
    nothing->setFixedHeight(0);
    m_stack->addWidget(nothing);

    connect(m_period, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = m_period->itemData(index);
        if (!chosen.isValid()) return;
        m_cells.set(chartPeriodProvider, ChartPeriod(chosen.toInt()));
    });
    cells.listen(chartPeriodProvider, this, [this](ChartPeriod) { onData(); });
    cells.listen(chartDataProvider(m_companyId), this, [this](const auto&) { onData(); }, true);
    restyle();
}

void DashboardBarChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) restyle();
}

void DashboardBarChart::restyle() {
    const QColor surface = moneyColors::chartSurface();
    const QColor text = moneyColors::chartPrimaryText();
    static_cast<PeriodDropdown*>(m_period)->setPopupSheet(
        QStringLiteral("QComboBox#chartPeriod QAbstractItemView { background: %1; color: %2; border-radius: 12px;"
                       " font-size: 13px; font-weight: 600; selection-background-color: %3; selection-color: white; }")
            .arg(surface.name(), text.name(), moneyColors::brand().name()));
    for (QWidget* w : m_legend) static_cast<LegendDot*>(w)->restyle();
    recolor();
}

// A theme change repaints the bars in place; only new data animates.
void DashboardBarChart::recolor() {
    QChart* chart = m_view->chart();
    if (!chart) return;
    for (QAbstractSeries* s : chart->series()) {
        auto* series = qobject_cast<QBarSeries*>(s);
        if (!series || series->count() < 2) continue;
        // The painted bars take their colours when they are drawn.
        for (QBarSet* set : series->barSets()) {
            set->setColor(Qt::transparent);
            set->setBorderColor(Qt::transparent);
        }
    }
    // The grid and the names take their colours when they are drawn too.
    m_view->viewport()->update();
}

void DashboardBarChart::onData() {
    const ChartPeriod period = m_cells.read(chartPeriodProvider);
    for (int i = 0; i < m_period->count(); ++i)
        if (m_period->itemData(i).toInt() == int(period)) m_period->setCurrentIndex(i);
    const AsyncValue<QList<MonthlyChartData>> value = m_cells.read(chartDataProvider(m_companyId));
    if (value.hasError()) {
        m_shown = Shown::Nothing;
    } else if (value.isLoading() || !value.hasValue()) {
        m_shown = Shown::Loading;
    } else {
        m_data = value.value();
        const bool any = std::any_of(m_data.cbegin(), m_data.cend(),
                                     [](const MonthlyChartData& d) { return d.sales > 0 || d.expenses > 0; });
        m_shown = any ? Shown::Chart : Shown::Nothing;
    }
    m_stack->setCurrentIndex(m_shown == Shown::Loading ? 0 : m_shown == Shown::Chart ? 1 : 2);
    setVisible(m_shown != Shown::Nothing);
    render();
}

QString DashboardBarChart::tooltipFor(int bucket, bool sales) const {
    if (bucket < 0 || bucket >= m_data.size()) return {};
    const MonthlyChartData& d = m_data.at(bucket);
    return (sales ? QStringLiteral("Sales") : QStringLiteral("Exp")) + QLatin1Char('\n') +
           CurrencyUtils::formatCompact(m_currency, sales ? d.sales : d.expenses);
}

void DashboardBarChart::render() {
    if (m_shown != Shown::Chart) return;
    double maxY = 0;
    for (const MonthlyChartData& d : m_data) maxY = std::max({maxY, d.sales, d.expenses});
    if (maxY == 0) maxY = 100;
    m_scaleTop = 1.3 * maxY;

    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    chart->setMargins(QMargins(0, 0, 0, BarChartView::labelBand(labelFont)));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    // The painted bars grow themselves (150 ms, linear); the clear ones need no animation.
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* sales = new QBarSet(QStringLiteral("Sales"));
    auto* expenses = new QBarSet(QStringLiteral("Expenses"));
    QStringList labels;
    for (const MonthlyChartData& d : m_data) {
        *sales << d.sales;
        *expenses << d.expenses;
        labels << d.label;
    }
    for (QBarSet* set : {sales, expenses}) {
        set->setColor(Qt::transparent);
        set->setBorderColor(Qt::transparent);
    }
    auto* series = new QBarSeries;
    series->append(sales);
    series->append(expenses);
    chart->addSeries(series);

    // The scale only: its grid is drawn by the view (a line every quarter of the largest value).
    auto* y = new QValueAxis;
    y->setRange(0, m_scaleTop);
    y->setTickCount(2);
    y->setLabelsVisible(false);
    y->setLineVisible(false);
    y->setGridLineVisible(false);
    y->setMinorGridLineVisible(false);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);

    connect(series, &QBarSeries::hovered, this, [this, sales](bool status, int index, QBarSet* set) {
        if (status)
            showTooltip(index, set == sales);
        else
            m_tooltip->hide();
    });

    m_tooltip->hide();
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    if (old && old != chart) delete old;
    QList<std::pair<double, double>> values;
    for (const MonthlyChartData& d : m_data) values.append({d.sales, d.expenses});
    m_view->setBars(series, values, labels, labelFont, maxY / 4, m_scaleTop);
    connect(chart, &QChart::plotAreaChanged, m_view, [view = m_view] {
        view->fitSeries();
        view->viewport()->update();
    });
}

void DashboardBarChart::showTooltip(int bucket, bool sales) {
    const QString text = tooltipFor(bucket, sales);
    if (text.isEmpty()) {
        m_tooltip->hide();
        return;
    }
    m_tooltip->showAbove(text, sales ? moneyColors::income() : moneyColors::expense(), barRect(bucket, sales));
}

QChartView* DashboardBarChart::chartView() const { return m_view; }

QRectF DashboardBarChart::barRect(int bucket, bool sales) const { return m_view->barRect(bucket, sales); }

QString DashboardBarChart::bucketLabel(int bucket) const { return m_view->label(bucket); }

QRectF DashboardBarChart::labelRect(int bucket) const { return m_view->labelRect(bucket); }

QList<qreal> DashboardBarChart::gridLines() const {
    QList<qreal> ys;
    for (const qreal y : m_view->gridLines()) ys.append(m_view->viewportTransform().map(QPointF(0, y)).y());
    return ys;
}

bool DashboardBarChart::isGrowing() const { return m_view->isGrowing(); }

}  // namespace kesto
