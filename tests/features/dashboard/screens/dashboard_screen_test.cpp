/*
 * Drives the dashboard screen against a database the tests fill themselves, and checks its
 * figures, chart, tiles, reload button and pictures. A test usually adds a company first, then
 * dated sales and expenses, then opens the screen through the fixture and polls until the widgets
 * catch up. Database writes are awaited, but the screen follows them later, so expectations on
 * changed data come after a waitUntil. Row numbers come from one counter shared by the tests of a
 * process, so ids stay distinct while amounts derived from it depend on what ran before.
 */
#include "features/dashboard/screens/dashboard_screen.h"

#include "core/theme/money_colors.h"
#include "core/utils/currency_utils.h"
#include "features/dashboard/widgets/dashboard_bar_chart.h"
#include "features/reports/data/reports_providers.h"
#include "screen_test.h"
#include "shared/widgets/color_button.h"

#include <QChartView>
#include <QComboBox>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;

namespace {

class DashboardScreenTest : public ScreenTest {
protected:
    // Sales (a sent invoice) and an expense on dates of the fake clock's month (June 2026).
    void addFigures(double sales, double expenses, const QString& date = QStringLiteral("2026-06-10")) {
        auto d = db();
        await(d->run([sales, expenses, date](Connection& c) {
            // The rows below name customer 'cu', account 'acc' and user 'u', which this helper
            // does not insert, so foreign key enforcement is turned off before the inserts.
            c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            // Incremented once per call and used for both rows: the first call writes inv1, INV-1
            // and exp1. A figure of 0 still inserts its row.
            const QString n = QString::number(++seq());
            c.execute(QStringLiteral("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, "
                                     "status, subtotal, total, currency, created_by, created_at) VALUES (?, ?, ?, 'cu', ?, ?, "
                                     "'sent', ?, ?, 'PKR', 'u', ?)"),
                      {SqlValue::text("inv" + n), SqlValue::text(companyId), SqlValue::text("INV-" + n), SqlValue::text(date),
                       SqlValue::text(date), SqlValue::real(sales), SqlValue::real(sales), SqlValue::text(date + "T10:00:00")},
                      {QStringLiteral("invoices")});
            c.execute(QStringLiteral("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, "
                                     "amount, created_by, created_at) VALUES (?, ?, ?, 'acc', 'cash', 'Rent', ?, 'u', ?)"),
                      {SqlValue::text("exp" + n), SqlValue::text(companyId), SqlValue::text(date), SqlValue::real(expenses),
                       SqlValue::text(date + "T11:00:00")},
                      {QStringLiteral("expenses")});
        }));
    }
    // Returned by reference so that addFigures can advance it while the Screenshots test merely
    // reads it. Nothing resets it between tests.
    static int& seq() {
        static int n = 0;
        return n;
    }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value;
    // callers must therefore check for null themselves. The result of the wait is dropped, so
    // after a timeout the screen is still returned and the caller's own checks have to catch it.
    DashboardScreen* openDashboard() {
        auto* screen = open<DashboardScreen>(QStringLiteral("/dashboard"));
        EXPECT_NE(screen, nullptr);
        if (screen) waitUntil([&] { return screen->shown() == DashboardScreen::Shown::Company; });
        return screen;
    }
};

TEST_F(DashboardScreenTest, ShowsTheMonthToDateFiguresAndTheirColours) {
    addCompany(companyId, QStringLiteral("PKR"));
    // More expenses than sales on purpose: 5,000 - 7,500 gives -2,500, which covers both the minus
    // sign and the expense colour.
    addFigures(5000, 7500);
    auto* screen = openDashboard();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->salesText() == QStringLiteral("PKR 5,000.00"); })) << screen->salesText().toStdString();
    EXPECT_EQ(screen->expensesText(), QStringLiteral("PKR 7,500.00"));
    EXPECT_EQ(screen->netProfitText(), QStringLiteral("PKR -2,500.00"));
    EXPECT_EQ(screen->netProfitColor(), moneyColors::expense());
    // The figures say what they cover.
    auto* period = screen->findChild<QLabel*>(QStringLiteral("summaryPeriod"));
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->text(), QStringLiteral("This month so far \u00B7 Jun 1 \u2013 Jun 15, 2026"));

    // A later write shows at once; a net of exactly 0 is blue.
    addFigures(2500, 0);
    // Sales are now 5,000 + 2,500 and expenses still 7,500, so the net is 0. The screen is not
    // reopened in between.
    ASSERT_TRUE(waitUntil([&] { return screen->netProfitText() == QStringLiteral("PKR 0.00"); }));
    EXPECT_EQ(screen->netProfitColor(), moneyColors::brand());
    // The chart card is there (sales in the last days).
    ASSERT_NE(screen->barChart(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return screen->barChart()->shown() == DashboardBarChart::Shown::Chart; }));
    EXPECT_FALSE(screen->showsLogoImage());
}

TEST_F(DashboardScreenTest, StartsAtZeroAndHidesAnEmptyChart) {
    addCompany(companyId, QStringLiteral("USD"));
    auto* screen = openDashboard();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->salesText() == QStringLiteral("USD 0.00"); }));
    EXPECT_EQ(screen->netProfitText(), QStringLiteral("USD 0.00"));
    // Waits for any state but Loading, so a wrong outcome shows up in the exact comparison below
    // instead of as a timeout.
    ASSERT_TRUE(waitUntil([&] { return screen->barChart()->shown() != DashboardBarChart::Shown::Loading; }));
    EXPECT_EQ(screen->barChart()->shown(), DashboardBarChart::Shown::Nothing);
    EXPECT_FALSE(screen->barChart()->isVisible());
}

TEST_F(DashboardScreenTest, TilesPushTheirListsAndBackReturns) {
    addCompany();
    auto* screen = openDashboard();
    ASSERT_NE(screen, nullptr);
    const QStringList routes{"/customers", "/invoices", "/suppliers", "/purchases", "/expenses",
                             "/banking",   "/inventory", "/accounts", "/reports",   "/taxes"};
    // Tiles and routes are paired by index, so a differing count has to stop the test before the
    // loop reads either list.
    ASSERT_EQ(screen->tiles().size(), routes.size());
    for (int i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(routes[i].toStdString());
        QWidget* tile = screen->tiles()[i];
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == routes[i]; }));
        // Depth 2 means the list was pushed on top of the dashboard and did not replace it, which
        // is why one pop returns and the same tiles can be used again.
        EXPECT_EQ(router().depth(), 2);
        router().pop();
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }));
    }
    // From the keyboard: a focused tile opens its list with Enter or Space.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        QWidget* tile = screen->tiles()[1];
        tile->setFocus();
        QTest::keyClick(tile, key);
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/invoices"); })) << key;
        router().pop();
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }));
    }
    // The grid runs four to a row.
    EXPECT_EQ(screen->tiles()[0]->y(), screen->tiles()[3]->y());
    EXPECT_LT(screen->tiles()[3]->y(), screen->tiles()[4]->y());
    // With four to a row, tile 8 is the first of the third row and shares its left edge with tile
    // 0.
    EXPECT_EQ(screen->tiles()[8]->x(), screen->tiles()[0]->x());
}

TEST_F(DashboardScreenTest, WithoutABusinessOffersAReload) {
    // Opened directly, since openDashboard would wait for the Company state, which cannot come
    // while there is no company.
    auto* screen = open<DashboardScreen>(QStringLiteral("/dashboard"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->shown() == DashboardScreen::Shown::NoCompany; }));
    EXPECT_EQ(screen->messageShown(), QStringLiteral("No business found."));
    // A business that arrives meanwhile (a sync, say) appears on reload.
    addCompany();
    QTest::mouseClick(screen->reloadButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return screen->shown() == DashboardScreen::Shown::Company; }));
}

// A sale made while the dashboard's chart was already drawn (the user went to record it and came
// back) shows on the chart at once, beside the summary that counts it: in every look.
TEST_F(DashboardScreenTest, TodaysSaleShowsOnTheChartBesideTheSummary) {
    addCompany(companyId, QStringLiteral("PKR"));
    // Yesterday's figures give the chart something to draw before today's first sale; without them
    // it would stay hidden. They also put the 3,000 into the month's total expected below.
    addFigures(3000, 1000, QStringLiteral("2026-06-14"));
    const struct {
        const char* suffix;
        bool dark;
        const char* language;
    } looks[] = {{"light", false, "en"}, {"dark", true, "en"}, {"arabic", false, "ar"}};
    // Rows stay in the database from look to look, so this runs 4,000, 8,000, 12,000 and the
    // summary should read 7,000, 11,000, 15,000.
    double sold = 0;
    for (const auto& look : looks) {
        SCOPED_TRACE(look.suffix);
        setLook(look.dark, look.language);
        auto* screen = openDashboard();
        ASSERT_NE(screen, nullptr);
        DashboardBarChart* chart = screen->barChart();
        ASSERT_TRUE(waitUntil([&] { return chart->shown() == DashboardBarChart::Shown::Chart; }));
        ASSERT_TRUE(waitUntil([&] { return !chart->isGrowing(); }));
        // Holds for the first look alone: later ones start with the earlier sales of today already
        // on the chart.
        if (sold == 0) {
            EXPECT_LT(chart->barRect(6, true).height(), 1) << "no sale today yet";
        }

        // Pushed over the dashboard, so the screen and chart pointers taken above are used again
        // after the pop.
        router().push(QStringLiteral("/invoices"));
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/invoices"); }));
        addFigures(4000, 0, QStringLiteral("2026-06-15"));
        sold += 4000;
        router().pop();
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }));
        ASSERT_TRUE(waitUntil([&] { return screen->salesText() == CurrencyUtils::format("PKR", 3000 + sold); }))
            << screen->salesText().toStdString();
        // Bar 6 is today, the last of seven days, so its tip counts the sales of the 15th without
        // yesterday's 3,000.
        ASSERT_TRUE(waitUntil([&] { return chart->tooltipFor(6, true) == QStringLiteral("Sales\n") + CurrencyUtils::formatCompact("PKR", sold); }))
            << chart->tooltipFor(6, true).toStdString();
        // The bars grow in (a reload on the way back may start them again): read the bar once
        // it has stopped growing and shows the sales colour, or give up after the deadline.
        const QColor income = moneyColors::income();
        QColor seen;
        auto distance = [&] {
            return std::abs(seen.red() - income.red()) + std::abs(seen.green() - income.green()) +
                   std::abs(seen.blue() - income.blue());
        };
        waitUntil([&] {
            if (chart->isGrowing()) return false;
            const QRectF bar = chart->barRect(6, true);
            const QImage shot = chart->chartView()->grab().toImage();
            // The bar's rectangle is in logical units but the grabbed image in device pixels: at a
            // ratio of 2, a centre of (300, 100) is read at (600, 200).
            const double dpr = shot.devicePixelRatio();
            seen = shot.pixelColor(int(bar.center().x() * dpr), int(bar.center().y() * dpr));
            // The three channel differences are summed: 10 + 10 + 9 passes, 10 + 10 + 10 does not.
            // The last colour read stays in seen for the failure message.
            return distance() < 30;
        });
        EXPECT_GT(chart->barRect(6, true).height(), 5);
        EXPECT_LT(distance(), 30) << "today's bar is drawn in the sales colour, seen " << seen.name().toStdString();
        EXPECT_FALSE(saveScreenshot(*screen->window(), QStringLiteral("dashboard_todays_sale_") + look.suffix).isEmpty());
    }
}

TEST_F(DashboardScreenTest, Screenshots) {
    addCompany(companyId, QStringLiteral("PKR"));
    // The amounts are computed before addFigures advances the counter. Run alone, sales go 12,000,
    // 12,900, up to 15,600, and expenses cycle through 4,000, 4,700, 5,400; after other tests the
    // sales start higher.
    for (const char* day : {"2026-06-09", "2026-06-11", "2026-06-13", "2026-06-14", "2026-06-15"})
        addFigures(12000 + 900 * seq(), 4000 + 700 * (seq() % 3), QString::fromLatin1(day));
    shootLooks(QStringLiteral("dashboard"), [&]() -> QWidget* {
        auto* screen = openDashboard();
        // The chart has to be up before its growth is asked about, or the picture could be taken
        // with no bars in it.
        if (screen) waitUntil([&] { return screen->barChart() && screen->barChart()->shown() == DashboardBarChart::Shown::Chart; });
        if (screen && screen->barChart()) waitUntil([&] { return !screen->barChart()->isGrowing(); });  // the bars grow in
        return screen;
    });
}

}  // namespace
