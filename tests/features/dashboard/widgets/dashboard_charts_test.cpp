#include "features/dashboard/widgets/dashboard_bar_chart.h"
#include "features/dashboard/widgets/pl_donut_chart.h"
#include "features/dashboard/widgets/chart_parts.h"

#include "core/theme/money_colors.h"
#include "core/utils/currency_utils.h"
#include "features/reports/data/reports_providers.h"
#include "screen_test.h"

#include <QAbstractItemView>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QTest>
#include <cmath>
#include <tuple>

using namespace kesto;
using namespace kesto::testing;

namespace {

ProfitLossReport report(double income, double expenses) {
    ProfitLossReport r;
    r.totalIncome = income;
    r.totalExpenses = expenses;
    r.netProfit = income - expenses;
    return r;
}

class DashboardChartsTest : public ScreenTest {
protected:
    // The bar chart of a company whose only figure is 1,500 of expenses today, shown.
    std::unique_ptr<DashboardBarChart> barChartOfFuel() {
        addCompany(companyId, QStringLiteral("PKR"));
        addFuelExpense();
        auto chart = std::make_unique<DashboardBarChart>(*cells, companyId, QStringLiteral("PKR"));
        chart->resize(900, 280);
        chart->show();
        return chart;
    }
    // Expenses only: 1,500 on the fake clock's today (2026-06-15).
    void addFuelExpense() {
        auto d = db();
        await(d->run([](Connection& c) {
            c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            c.execute(QStringLiteral("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, "
                                     "amount, created_by, created_at) VALUES ('e1', 'c1', '2026-06-15', 'a', 'cash', 'Fuel', "
                                     "1500, 'u', '2026-06-15T10:00:00')"),
                      {}, {QStringLiteral("expenses")});
        }));
    }
};

TEST_F(DashboardChartsTest, DonutMarginAndResult) {
    const struct {
        double income, expenses;
        const char* margin;
        const char* result;
    } cases[] = {
        {0, 250, "0.0%", "Loss"},
        {1000, 1250, "-25.0%", "Loss"},
        {500, 500, "0.0%", "Profit"},
        {2000, 500, "75.0%", "Profit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margin);
        PlDonutChart chart(report(c.income, c.expenses), QStringLiteral("USD"));
        EXPECT_EQ(chart.marginText(), QString::fromLatin1(c.margin));
        EXPECT_EQ(chart.resultText(), QString::fromLatin1(c.result));
    }
    PlDonutChart none(report(0, 0), QStringLiteral("USD"));
    EXPECT_TRUE(none.isHidden());
    EXPECT_EQ(none.ring(), nullptr);
}

TEST_F(DashboardChartsTest, DonutSectionsFollowThePointer) {
    PlDonutChart chart(report(2'500'000, 500'000), QStringLiteral("USD"));
    chart.resize(520, 260);
    chart.show();
    PlDonutRing* ring = chart.ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->touchedIndex(), -1);
    const QPointF c = QRectF(ring->rect()).center();
    const qreal mid = PlDonutRing::holeRadius + PlDonutRing::ringWidth / 2;
    // Income takes five sixths, clockwise from 12 o'clock: the right side; expenses the last
    // sixth, just left of the top.
    const QPoint onIncome = (c + QPointF(mid, 0)).toPoint();
    const QPoint onExpenses = (c + QPointF(-mid * 0.5, -mid * 0.866)).toPoint();
    const QPoint inHole = c.toPoint();
    QTest::mouseMove(ring, onIncome);
    EXPECT_EQ(ring->touchedIndex(), 0);
    EXPECT_EQ(ring->titleOf(0), QStringLiteral("$2.5M"));
    EXPECT_EQ(ring->titleOf(1), QString());
    QTest::mouseMove(ring, onExpenses);
    EXPECT_EQ(ring->touchedIndex(), 1);
    EXPECT_EQ(ring->titleOf(1), QStringLiteral("$500.0K"));
    QTest::mouseMove(ring, inHole);
    EXPECT_EQ(ring->touchedIndex(), -1);

    // The touched section grows from 44 to 52 over a short animation, and shrinks back.
    QTest::mouseMove(ring, onIncome);
    EXPECT_LT(ring->ringWidthOf(0), PlDonutRing::touchedRingWidth);
    EXPECT_TRUE(waitUntil([&] { return ring->ringWidthOf(0) == PlDonutRing::touchedRingWidth; }));
    QTest::mouseMove(ring, inHole);
    EXPECT_GT(ring->ringWidthOf(0), PlDonutRing::ringWidth);
    EXPECT_TRUE(waitUntil([&] { return ring->ringWidthOf(0) == PlDonutRing::ringWidth; }));
    // A section of 0 is not drawn, so nothing answers there.
    PlDonutRing onlyLoss(0, 250, QStringLiteral("USD"));
    onlyLoss.resize(onlyLoss.size());
    EXPECT_EQ(onlyLoss.sectionAt(QRectF(onlyLoss.rect()).center() + QPointF(mid, 0)), 1);
    EXPECT_EQ(onlyLoss.sectionAt(QRectF(onlyLoss.rect()).center() + QPointF(0, -mid)), 1);
}

TEST_F(DashboardChartsTest, BarTooltipsScaleAndPeriod) {
    auto shown = barChartOfFuel();
    DashboardBarChart& chart = *shown;
    ASSERT_TRUE(waitUntil([&] { return chart.shown() != DashboardBarChart::Shown::Loading; }));
    ASSERT_EQ(chart.shown(), DashboardBarChart::Shown::Chart);
    // Seven days, today last; only expenses count towards the top of the scale.
    EXPECT_DOUBLE_EQ(chart.scaleTop(), 1.3 * 1500);
    EXPECT_EQ(chart.tooltipFor(6, false), QStringLiteral("Exp\n") + CurrencyUtils::formatCompact("PKR", 1500));
    EXPECT_EQ(chart.tooltipFor(6, true), QStringLiteral("Sales\n") + CurrencyUtils::format("PKR", 0));
    EXPECT_EQ(chart.tooltipFor(7, true), QString());

    // The tip of a hovered bar sits above it on the chart's surface colour, in the bar's colour.
    for (const auto& [look, dark, language] : {std::tuple{"light", false, "en"}, {"dark", true, "en"}, {"arabic", false, "ar"}}) {
        SCOPED_TRACE(look);
        setLook(dark, language);
        chart.showTooltip(6, false);
        ChartTooltip* tip = chart.tooltip();
        ASSERT_TRUE(tip->isVisible());
        EXPECT_EQ(tip->text(), chart.tooltipFor(6, false));
        EXPECT_EQ(tip->color(), moneyColors::expense());
        EXPECT_LE(tip->geometry().center().y(), chart.barRect(6, false).top());
        const QImage shot = tip->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(4, shot.height() / 2)), moneyColors::chartSurface());
        bool inked = false;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y) {
                const QColor px(shot.pixel(x, y));
                inked = inked || (std::abs(px.red() - moneyColors::expense().red()) < 30 && px.green() < 120);
            }
        EXPECT_TRUE(inked);  // the figures in the expenses red
        ASSERT_TRUE(waitUntil([&] { return !chart.isGrowing(); }));  // the bars grow again after the theme change
        chart.showTooltip(6, false);
        EXPECT_FALSE(saveScreenshot(chart, QStringLiteral("bar_chart_tooltip_") + QString::fromLatin1(look)).isEmpty());
    }
    setLook(false, "en");

    // The drop-down sets the shared period; its six labels in order.
    QStringList labels;
    for (int i = 0; i < chart.periodDropdown()->count(); ++i) labels << chart.periodDropdown()->itemText(i);
    EXPECT_EQ(labels, QStringList({"Daily", "Weekly", "Monthly", "Quarterly", "6-Month", "Yearly"}));
    const int sixMonth = chart.periodDropdown()->findText(QStringLiteral("6-Month"));
    chart.periodDropdown()->setCurrentIndex(sixMonth);
    emit chart.periodDropdown()->activated(sixMonth);
    EXPECT_EQ(cells->read(chartPeriodProvider), ChartPeriod::sixMonth);
    ASSERT_TRUE(waitUntil([&] { return chart.shown() == DashboardBarChart::Shown::Chart && chart.tooltipFor(6, false).isEmpty(); }));
    EXPECT_EQ(chart.tooltipFor(5, false), QStringLiteral("Exp\n") + CurrencyUtils::formatCompact("PKR", 1500));
    EXPECT_EQ(chart.tooltipFor(6, false), QString());  // six buckets
}

// The period popup is made when it first opens (a dashboard only looked at never builds it) and
// then wears the chart's colours and type, also after the theme changes.
TEST_F(DashboardChartsTest, ThePeriodPopupIsMadeWhenFirstOpenedInTheChartsColours) {
    auto shown = barChartOfFuel();
    DashboardBarChart& chart = *shown;
    QComboBox* period = chart.periodDropdown();
    ASSERT_TRUE(waitUntil([&] { return period->isVisible(); }));
    EXPECT_EQ(period->findChild<QAbstractItemView*>(), nullptr);
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setLook(dark, "en");
        period->setCurrentIndex(0);
        period->showPopup();
        QAbstractItemView* list = period->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->viewport()->width() > 0; }));
        // Right of the texts: the chosen (first) choice on the brand colour, the others on the
        // chart's surface.
        const QRect first = list->visualRect(period->model()->index(0, 0));
        const QRect last = list->visualRect(period->model()->index(period->count() - 1, 0));
        const QImage shot = list->viewport()->grab().toImage();
        ASSERT_GT(shot.width(), 8);
        EXPECT_EQ(QColor(shot.pixel(shot.width() - 4, first.center().y())), moneyColors::brand());
        EXPECT_EQ(QColor(shot.pixel(shot.width() - 4, last.center().y())), moneyColors::chartSurface());
        EXPECT_EQ(list->font().pixelSize(), 13);
        EXPECT_EQ(list->font().weight(), QFont::DemiBold);
        period->hidePopup();
        ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));
    }
}

TEST_F(DashboardChartsTest, BarsAreTenUnitsWideFourApartWithRoundTops) {
    auto shown = barChartOfFuel();
    DashboardBarChart& chart = *shown;
    ASSERT_TRUE(waitUntil([&] { return chart.shown() == DashboardBarChart::Shown::Chart; }));
    // Past the 150 ms growth, however long a loaded machine takes to get there.
    ASSERT_TRUE(waitUntil([&] { return !chart.isGrowing(); }));
    settle(20);

    const QRectF sales = chart.barRect(6, true), expense = chart.barRect(6, false);
    EXPECT_NEAR(expense.width(), 10, 1.01);
    EXPECT_NEAR(expense.left() - sales.right(), 4, 1.01);
    // The largest value reaches 1 / 1.3 of the scale, from the axis up.
    const QRectF plot = chart.chartView()->mapFromScene(chart.chartView()->chart()->plotArea()).boundingRect();
    EXPECT_NEAR(expense.bottom(), plot.bottom(), 1.5);
    EXPECT_NEAR(expense.height(), plot.height() / 1.3, 2.0);
    EXPECT_TRUE(chart.barRect(0, false).height() < 1) << "an empty day has no bar";

    const QImage shot = chart.chartView()->grab().toImage();
    const double dpr = shot.devicePixelRatio();
    auto at = [&](QPointF p) { return shot.pixelColor(int(std::floor(p.x() * dpr)), int(std::floor(p.y() * dpr))); };
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
    };
    EXPECT_TRUE(near(at(expense.center()), moneyColors::expense()));
    EXPECT_TRUE(near(at(QPointF(expense.center().x(), expense.bottom() - 1)), moneyColors::expense())) << "a square base";
    // The top corners are cut round: the corner pixel is not the bar's colour, its middle is.
    EXPECT_FALSE(near(at(expense.topLeft() + QPointF(0.3, 0.3)), moneyColors::expense()));
    EXPECT_TRUE(near(at(QPointF(expense.center().x(), expense.top() + 1.5)), moneyColors::expense()));
    // The value grid: a line every quarter of the largest value (1,500) from the base up to the
    // scale's top (1,950), drawn across the plot (here left of the first day's bars).
    const QList<qreal> grid = chart.gridLines();
    ASSERT_EQ(grid.size(), 6);
    const QRectF exact = chart.chartView()->viewportTransform().mapRect(chart.chartView()->chart()->plotArea());
    const qreal step = exact.height() / 1.3 / 4;
    for (int k = 0; k < int(grid.size()); ++k) {
        EXPECT_NEAR(grid[k], exact.bottom() - k * step, 0.01);
        const qreal x = exact.left() + 2;
        const QColor ground = at(QPointF(x, grid[k] - step / 2));
        bool drawn = false;
        for (const qreal dy : {-0.5, 0.0, 0.5}) drawn = drawn || at(QPointF(x, grid[k] + dy)) != ground;
        EXPECT_TRUE(drawn) << "grid line " << k << " is drawn";
    }
    // Each day's name is drawn centred under its bars, in the band below the plot.
    EXPECT_EQ(chart.bucketLabel(6), QStringLiteral("Mon")) << "2026-06-15 is a Monday";
    const QChartView& view = *chart.chartView();
    for (const int day : {0, 6}) {
        const QRectF name = chart.labelRect(day);
        EXPECT_NEAR(name.center().x(), (chart.barRect(day, true).left() + chart.barRect(day, false).right()) / 2, 1.01);
        EXPECT_NEAR(name.top(), view.viewportTransform().mapRect(view.chart()->plotArea()).bottom(), 0.01);
        EXPECT_LE(name.bottom(), chart.chartView()->height() + 0.5);
        const QColor ground = at(QPointF(name.left() + 1.5, name.bottom() - 1.5));
        int ink = 0;
        for (int y = int(name.top()) + 3; y < int(name.bottom()); ++y)  // below the plot's foot line
            for (int x = int(name.left()); x < int(name.right()); ++x)
                if (!near(at(QPointF(x + 0.5, y + 0.5)), ground)) ++ink;
        EXPECT_GT(ink, 5) << "the name of day " << day << " is drawn";
    }
    // Hovering the bar's place still finds the expenses of that day.
    EXPECT_EQ(chart.tooltipFor(6, false), QStringLiteral("Exp\n") + CurrencyUtils::formatCompact("PKR", 1500));
}

TEST_F(DashboardChartsTest, DonutScreenshots) {
    QWidget* host = nullptr;
    shootLooks(QStringLiteral("pl_donut_chart"), [&]() -> QWidget* {
        delete host;
        host = new QWidget;
        host->setAutoFillBackground(true);
        host->resize(560, 340);
        auto* chart = new PlDonutChart(report(184'500, 126'300), QStringLiteral("PKR"), host);
        chart->setGeometry(20, 20, 520, 300);
        host->show();
        QTest::mouseMove(chart->ring(), (QRectF(chart->ring()->rect()).center() + QPointF(70, 0)).toPoint());
        return host;
    });
    delete host;
}

}  // namespace
