/*
 * Opens the report screens on a seeded demo shop and compares the text of their labels, found by
 * object name, with figures asked from the reports repository for the same shop and dates. A test
 * opens or builds a screen, waits until its report is there, and then reads the labels; a read
 * before that wait could meet a page still being filled. Further tests cover a picked date, an
 * answer overtaken by a newer request, a change of active company, a screen that was never shown,
 * and the lack of a business. The tolerance behind the balance sheet's warning is checked on
 * hand-made reports, with no screen at all.
 */
#include "features/reports/screens/balance_sheet_screen.h"
#include "features/reports/screens/cash_flow_screen.h"
#include "features/reports/screens/inventory_report_screen.h"
#include "features/reports/screens/profit_loss_screen.h"
#include "features/reports/screens/trial_balance_screen.h"
#include "features/reports/widgets/report_date_card.h"
#include "features/reports/widgets/report_parts.h"

#include "core/utils/currency_utils.h"
#include "features/dashboard/widgets/pl_donut_chart.h"
#include "features/auth/data/account_providers.h"
#include "report_screen_test.h"
#include "shared/widgets/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class StatementScreensTest : public testing::ReportScreenTest {
protected:
    // The currency is fixed to PKR, so this text matches a screen as long as the business under
    // test reports in PKR; the empty shop added further down is created with the same code.
    static QString money(double amount) { return CurrencyUtils::format(QStringLiteral("PKR"), amount); }
    // Goes through money first, so the rounding and grouping of digits come from the same
    // formatter, and then cuts the text down with bareNumber. The trial balance figures are
    // compared in this form.
    static QString bare(double amount) { return reportParts::bareNumber(money(amount)); }
};

// Runs five statements against one seeded shop. SCOPED_TRACE puts the statement's name into a
// failure message, and a failed ASSERT leaves the whole test, so the statements after it are then
// not checked.
TEST_F(StatementScreensTest, EveryStatementShowsTheRepositorysFiguresForTheDemoShop) {
    const QString shop = seedDemoShop();
    // The screens are opened without setting any date, so these must be the dates they start with.
    // The repository is asked for the same period, otherwise the figures would not be comparable.
    const QString from = QStringLiteral("2026-06-01");
    const QString to = QStringLiteral("2026-06-15");
    auto r = reports();

    {
        SCOPED_TRACE("trial balance");
        auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->dateCard()->dateText(), to);
        ASSERT_TRUE(waitForReport(screen));
        const TrialBalanceReport expected = await(r->getTrialBalance(shop, to));
        // With no lines, the list comparisons below would pass by holding one empty list against
        // another.
        ASSERT_FALSE(expected.lines.isEmpty());
        QStringList names, codes, debits, credits;
        for (const TrialBalanceLine& l : expected.lines) {
            names << l.name;
            codes << l.code;
            // A side without an amount is expected as a dash: a line with debit 500 and credit 0
            // gives the number in debits and "-" in credits. Both lists so get one entry per line,
            // and their positions match the names and codes.
            debits << (l.debit > 0 ? bare(l.debit) : QStringLiteral("-"));
            credits << (l.credit > 0 ? bare(l.credit) : QStringLiteral("-"));
        }
        EXPECT_EQ(allShown(screen->reportView(), "lineName"), names);
        EXPECT_EQ(allShown(screen->reportView(), "lineCode"), codes);
        for (TextLabel* code : screen->reportView()->findChildren<TextLabel*>("lineCode"))
            EXPECT_EQ(code->font().pixelSize(), 10) << "the code under the name is the small secondary line";
        EXPECT_EQ(allShown(screen->reportView(), "lineDebit"), debits);
        EXPECT_EQ(allShown(screen->reportView(), "lineCredit"), credits);
        EXPECT_EQ(shown(screen, "totalDebit"), bare(expected.totalDebit));
        EXPECT_EQ(shown(screen, "totalCredit"), bare(expected.totalCredit));
    }
    {
        SCOPED_TRACE("profit and loss");
        auto* screen = open<ProfitLossScreen>(QStringLiteral("/reports/profit-loss"));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->fromCard()->dateText(), from);
        EXPECT_EQ(screen->toCard()->dateText(), to);
        for (ReportDateCard* card : {screen->fromCard(), screen->toCard()})
            EXPECT_EQ(card->findChild<TextLabel*>("dateCaption")->font().pixelSize(), 10);
        ASSERT_TRUE(waitForReport(screen));
        const ProfitLossReport expected = await(r->getProfitLoss(shop, from, to));
        // Income must be there for the donut check below, since a statement with neither income
        // nor expenses has no donut.
        EXPECT_GT(expected.totalIncome, 0);
        EXPECT_EQ(shown(screen, "totalIncome"), money(expected.totalIncome));
        EXPECT_EQ(shown(screen, "totalExpenses"), money(expected.totalExpenses));
        EXPECT_EQ(shown(screen, "netAmount"), money(expected.netProfit));
        // Zero counts as profit: a net of 0 is labelled "Net Profit", and the first amount below
        // it "Net Loss".
        EXPECT_EQ(shown(screen, "netLabel"), expected.netProfit >= 0 ? "Net Profit" : "Net Loss");
        // The income against expenses donut heads the statement, with the same figures.
        auto* donut = screen->reportView()->findChild<PlDonutChart*>();
        ASSERT_NE(donut, nullptr);
        EXPECT_FALSE(donut->isHidden());
        EXPECT_EQ(donut->marginText(), QString::number(PlDonutChart::marginOf(expected.totalIncome, expected.totalExpenses), 'f', 1) + '%');
        // Both positions are mapped into the report view, because a widget's own y is relative to
        // its parent and the two may have different parents. The smaller y is the higher one on
        // the page.
        EXPECT_LT(donut->mapTo(screen->reportView(), QPoint()).y(),
                  screen->reportView()->findChild<QWidget*>("totalIncome")->mapTo(screen->reportView(), QPoint()).y());
    }
    {
        SCOPED_TRACE("balance sheet");
        auto* screen = open<BalanceSheetScreen>(QStringLiteral("/reports/balance-sheet"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitForReport(screen));
        const BalanceSheetReport expected = await(r->getBalanceSheet(shop, to));
        EXPECT_GT(expected.totalAssets, 0);
        EXPECT_EQ(shown(screen, "totalAssets"), money(expected.totalAssets));
        EXPECT_EQ(shown(screen, "totalLiabilities"), money(expected.totalLiabilities));
        EXPECT_EQ(shown(screen, "totalEquity"), money(expected.totalEquity));
        // The report has no field read here for this row, so the expected sum is worked out from
        // its two parts.
        EXPECT_EQ(shown(screen, "totalLiabilitiesAndEquity"), money(expected.totalLiabilities + expected.totalEquity));
        // A null result means that no warning label exists under the view; a label that was merely
        // hidden would still be found and fail this.
        EXPECT_EQ(screen->reportView()->findChild<TextLabel*>("notBalanced"), nullptr);
    }
    {
        SCOPED_TRACE("cash flow");
        auto* screen = open<CashFlowScreen>(QStringLiteral("/reports/cash-flow"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitForReport(screen));
        const CashFlowReport expected = await(r->getCashFlow(shop, from, to));
        EXPECT_FALSE(expected.inflows.isEmpty());
        EXPECT_EQ(shown(screen, "totalInflows"), money(expected.totalInflows));
        EXPECT_EQ(shown(screen, "totalOutflows"), money(expected.totalOutflows));
        // The sign is carried by the label, not the number: a net flow of -250 is expected as the
        // text for 250 beside "Net Cash Deficit".
        EXPECT_EQ(shown(screen, "netAmount"), money(std::abs(expected.netCashFlow)));
        EXPECT_EQ(shown(screen, "netLabel"), expected.netCashFlow >= 0 ? "Net Cash Surplus" : "Net Cash Deficit");
        QStringList inflows, outflows;
        for (const CashFlowLine& l : expected.inflows) inflows << money(l.amount);
        for (const CashFlowLine& l : expected.outflows) outflows << money(l.amount);
        // The tiles below the view are built as the page is scrolled to them.
        scrollToEnd(screen);
        // Waits for the number of tiles before comparing their text, so a list that is still being
        // built is not taken for a wrong one. With EXPECT the comparisons below still run after a
        // timeout and show which amounts are missing.
        EXPECT_TRUE(waitUntil([&] { return allShown(screen->reportView(), "outflowAmount").size() == outflows.size(); }));
        EXPECT_EQ(allShown(screen->reportView(), "inflowAmount"), inflows);
        EXPECT_EQ(allShown(screen->reportView(), "outflowAmount"), outflows);
    }
    {
        SCOPED_TRACE("inventory");
        auto* screen = open<InventoryReportScreen>(QStringLiteral("/reports/inventory"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitForReport(screen));
        const InventoryReport expected = await(r->getInventoryReport(shop, from, to));
        ASSERT_FALSE(expected.products.isEmpty());
        EXPECT_EQ(shown(screen, "totalSales"), money(expected.totalSales));
        QStringList amounts;
        for (const ProductSalesReport& p : expected.products) amounts << money(p.totalAmount);
        scrollToEnd(screen);
        // The product tiles also need the scroll and the wait on their number before their amounts
        // can be compared.
        EXPECT_TRUE(waitUntil([&] { return allShown(screen->reportView(), "productAmount").size() == amounts.size(); }));
        EXPECT_EQ(allShown(screen->reportView(), "productAmount"), amounts);
    }
}

// Takes the picker through both of its endings, first rejected and then accepted. The total read
// at the start serves later to prove that the accepted date changed the figures.
TEST_F(StatementScreensTest, APickedDateRecomputesAndTheDialogKeepsToItsRange) {
    const QString shop = seedDemoShop();
    auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    const QString before = shown(screen, "totalDebit");

    // Cancelling the picker changes nothing.
    QTest::mouseClick(screen->dateCard(), Qt::LeftButton);
    DatePickerDialog* dialog = nullptr;
    // The predicate stores what it finds, so the pointer is set as soon as the wait succeeds; the
    // ASSERT keeps a null pointer from being used below.
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen->window()->findChild<DatePickerDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
    EXPECT_EQ(dialog->selectedDate(), today);
    // Another day is chosen before the rejection, so a screen that followed the calendar's
    // selection instead of the accepted result would be caught.
    dialog->calendar()->setSelectedDate(QDate(2026, 2, 1));
    dialog->reject();
    // There is no event to wait for when nothing should happen, so a wrong change gets 50 ms to
    // show itself.
    testing::settle(50);
    EXPECT_EQ(screen->asOfDate(), today);

    // A date before any document: only the opening balances, stock and the balancing line remain.
    QTest::mouseClick(screen->dateCard(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (dialog = screen->window()->findChild<DatePickerDialog*>()) != nullptr; }));
    dialog->calendar()->setSelectedDate(QDate(1999, 5, 1));  // below the range: held at its first day
    EXPECT_EQ(dialog->selectedDate(), QDate(2000, 1, 1));
    dialog->accept();
    // The card's new text shows that the screen has taken the accepted date over; the wait for the
    // report comes after it, so that the figures read belong to this date.
    ASSERT_TRUE(waitUntil([&] { return screen->dateCard()->dateText() == "2000-01-01"; }));
    ASSERT_TRUE(waitForReport(screen));
    const TrialBalanceReport early = await(reports()->getTrialBalance(shop, "2000-01-01"));
    EXPECT_EQ(shown(screen, "totalDebit"), bare(early.totalDebit));
    EXPECT_NE(shown(screen, "totalDebit"), before);
    QStringList expectedNames;
    for (const TrialBalanceLine& l : early.lines) expectedNames << l.name;
    EXPECT_EQ(allShown(screen->reportView(), "lineName"), expectedNames);
}

// Compares assets with the sum of liabilities and equity. 40 + 59.995 is 0.005 short of 100 and
// passes, 40 + 59.98 is 0.02 short and warns. Negative totals follow the same rule: -40 against 0
// - 40 balances, while 0 against 25 - 25.02 is off by 0.02.
TEST(BalanceSheetWarning, OnlyADifferenceAboveOneCentWarns) {
    const struct {
        double assets, liabilities, equity;
        bool warns;
    } cases[] = {{100, 40, 60, false}, {100, 40, 59.995, false}, {100, 40, 59.98, true}, {-40, 0, -40, false},
                 {0, 25, -25.02, true}};
    for (const auto& c : cases) {
        BalanceSheetReport r;
        r.totalAssets = c.assets;
        r.totalLiabilities = c.liabilities;
        r.totalEquity = c.equity;
        EXPECT_EQ(isOutOfBalance(r), c.warns) << c.assets << " vs " << c.liabilities << " + " << c.equity;
    }
}

// The generation number tells the requests apart: a setter that asks for a new report moves it on,
// and reportShown carries the number of the answer that reached the page.
TEST_F(StatementScreensTest, AResultOvertakenByANewerRequestIsNeverShown) {
    const QString shop = seedDemoShop();
    auto* screen = open<ProfitLossScreen>(QStringLiteral("/reports/profit-loss"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    // Connected after the first report is up, so the list starts empty and gathers what is shown
    // from here on.
    QList<int> shownGenerations;
    QObject::connect(screen, &ReportScreen::reportShown, screen, [&](int g) { shownGenerations << g; });

    // Held so that no answer comes in until both dates have been set, which leaves the January
    // request outstanding when the June one is made.
    holdDatabase();
    screen->setFromDate(QDate(2026, 1, 1));  // asked first, answered first: stale on arrival
    // Read straight after the setter, while it still names the January request; the next setter
    // replaces it.
    const int stale = screen->generation();
    screen->setFromDate(QDate(2026, 6, 10));
    const int latest = screen->generation();
    EXPECT_TRUE(screen->reportArea()->isBusy());
    release();
    // The business may still be delivered again (the seeding wrote its row), which asks once
    // more for the same dates: then the newest of those answers is the one shown.
    ASSERT_TRUE(waitUntil([&] { return shownGenerations.contains(screen->generation()); }))
        << "asked " << latest << ", now " << screen->generation();
    // Leaves time for a late answer to be shown after the newest one, so that the absence checked
    // next means something.
    testing::settle(100);
    EXPECT_FALSE(shownGenerations.contains(stale));
    // Equality with a one-entry list also rules out an answer shown twice, which a search for the
    // stale number alone would miss.
    EXPECT_EQ(shownGenerations, QList<int>({screen->generation()}));
    // Equal when the business is not delivered again, greater when that delivery caused one more
    // request.
    EXPECT_GE(screen->generation(), latest);
    const ProfitLossReport expected = await(reports()->getProfitLoss(shop, "2026-06-10", "2026-06-15"));
    EXPECT_EQ(shown(screen, "totalIncome"), money(expected.totalIncome));
}

TEST_F(StatementScreensTest, ACompanyChangeRecomputesForTheNewBusiness) {
    const QString shop = seedDemoShop();
    auto* screen = open<BalanceSheetScreen>(QStringLiteral("/reports/balance-sheet"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    // The total must start above or below zero, otherwise the later wait for a zero total would
    // succeed before the company had changed.
    EXPECT_NE(shown(screen, "totalAssets"), money(0));

    // A write that leaves the row as it was asks for nothing new.
    const int generation = screen->generation();
    // Sets every name to itself, so the companies table is written while its values stay the same.
    // A screen that answered to the write rather than to a changed value would move its
    // generation.
    await(db()->run([](Connection& c) { c.execute(QStringLiteral("UPDATE companies SET name = name")); }));
    testing::settle(300);
    EXPECT_EQ(screen->generation(), generation);

    // Another business becomes the active one, as the account switcher makes it.
    addCompany(QStringLiteral("empty-shop"), QStringLiteral("PKR"));
    // The screen opened earlier is kept, so the zero total has to come from its own reaction to
    // the new id and not from being opened again.
    cells->notifier(activeCompanyIdProvider).setActiveId(QStringLiteral("empty-shop"));
    ASSERT_TRUE(waitUntil([&] { return shown(screen, "totalAssets") == money(0); }));
    EXPECT_EQ(shown(screen, "totalEquity"), money(0));

    // A statement without income or expenses draws no donut.
    auto* pl = open<ProfitLossScreen>(QStringLiteral("/reports/profit-loss"));
    ASSERT_NE(pl, nullptr);
    ASSERT_TRUE(waitForReport(pl));
    EXPECT_EQ(shown(pl, "totalIncome"), money(0));
    EXPECT_EQ(pl->reportView()->findChild<PlDonutChart*>(), nullptr);
}

// The screens are constructed directly instead of being opened by route, and nothing shows them.
// Their figures must therefore arrive without help from a show event.
TEST_F(StatementScreensTest, AScreenNotShownYetStillGetsItsFigures) {
    const QString shop = seedDemoShop();
    const TrialBalanceReport trial = await(reports()->getTrialBalance(shop, "2026-06-15"));
    const InventoryReport inventory = await(reports()->getInventoryReport(shop, "2026-06-01", "2026-06-15"));
    const struct {
        const char* name;
        // A factory instead of a finished screen: each is built inside the loop and destroyed by
        // its unique_ptr at the end of the round, before the next one is made.
        std::function<ReportScreen*()> make;
        const char* figure;
        QString expected;
    } cases[] = {{"trial balance", [&] { return new TrialBalanceScreen(*cells); }, "totalDebit", bare(trial.totalDebit)},
                 {"inventory", [&] { return new InventoryReportScreen(*cells); }, "totalSales", money(inventory.totalSales)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReportScreen> screen(c.make());
        ASSERT_TRUE(waitForReport(screen.get()));
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(shown(screen.get(), QString::fromLatin1(c.figure)), c.expected);
    }
}

// No shop is seeded here, which is what leaves the screens without a business. The expected
// wording differs between the statements, so it stands in the table beside the route.
TEST_F(StatementScreensTest, WithoutABusinessTheBodySaysSoAndExportDoesNothing) {
    const struct {
        const char* route;
        const char* text;
    } cases[] = {{"/reports/trial-balance", "No Business"},
                 {"/reports/balance-sheet", "No Business"},
                 {"/reports/cash-flow", "No business found."},
                 {"/reports/inventory", "No business found."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // Opened through the common base type, since the message and the export checked here
        // belong to every report screen.
        auto* screen = open<ReportScreen>(QString::fromLatin1(c.route));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntil([&] { return screen->body()->message() == QString::fromLatin1(c.text); }));
        // Runs the export coroutine to its end, so the checks below see its final state: no export
        // left running and no message to the user, neither of success nor of failure.
        QCoro::waitFor(screen->exportReport());
        EXPECT_FALSE(screen->isExporting());
        EXPECT_TRUE(snack().isEmpty());
    }
}

}  // namespace
}  // namespace kesto
