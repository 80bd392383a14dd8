/*
 * Covers the list of reports and the tax report as a user meets them: tiles opened by mouse and
 * keyboard, the way back, and the tax page with invoices, without any and without a business.
 * Navigation is checked through the router's location and depth, figures through the labels on the
 * tiles. Invoices are seeded before the tax page opens, and one is cancelled directly in the
 * database while the page is up, to see it follow.
 */
#include "features/reports/screens/cash_flow_screen.h"
#include "features/reports/screens/reports_list_screen.h"
#include "features/reports/screens/taxes_screen.h"

#include "../data/books_seed.h"
#include "core/utils/currency_utils.h"
#include "report_screen_test.h"
#include "shared/widgets/card_list.h"

#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::BooksSeed;
using testing::waitUntil;

class ReportsListTaxesTest : public testing::ReportScreenTest {};

TEST_F(ReportsListTaxesTest, FiveTilesInOrderAndEachOpensItsReportWithAWayBack) {
    addCompany();
    auto* list = open<ReportsListScreen>(QStringLiteral("/reports"));
    ASSERT_NE(list, nullptr);
    QStringList routes, titles;
    // The key of a tile is the route it opens, so one pass yields both the order and the targets.
    for (CardRow* row : list->tiles()->rows()) {
        routes << row->key();
        titles << row->findChild<TextLabel*>("tileTitle")->fullText();
    }
    EXPECT_EQ(routes, QStringList({"/reports/profit-loss", "/reports/balance-sheet", "/reports/trial-balance",
                                   "/reports/cash-flow", "/reports/inventory"}));
    EXPECT_EQ(titles, QStringList({"Profit and Loss", "Balance Sheet", "Trial Balance", "Cash Flow",
                                   "Inventory Sales Report"}));

    // The fourth tile, by mouse: the cash flow on top of the list; Escape returns.
    QTest::mouseClick(list->tiles()->rows()[3], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/reports/cash-flow"; }));
    auto* cash = qobject_cast<CashFlowScreen*>(router().currentPage());
    ASSERT_NE(cash, nullptr);
    // Depth 2 means the report was put on top of the list rather than in its place, which is what
    // gives Escape somewhere to return to.
    EXPECT_EQ(router().depth(), 2);
    // The location can change before the page is on screen, so the key is sent once the page is
    // visible.
    ASSERT_TRUE(waitUntil([&] { return cash->isVisible(); }));
    QTest::keyClick(cash, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/reports"; }));

    // By keyboard: focus the first tile, move down, Enter opens the balance sheet; Alt+Left returns.
    list->tiles()->focusFirst();
    // Down is sent to the first row and Enter to the second, so the balance sheet opens from the
    // row the focus should have moved to.
    QTest::keyClick(list->tiles()->rows()[0], Qt::Key_Down);
    QTest::keyClick(list->tiles()->rows()[1], Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/reports/balance-sheet"; }));
    QTest::keyClick(router().currentPage(), Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/reports"; }));
}

TEST_F(ReportsListTaxesTest, TaxReportListsTaxedIssuedInvoicesAndFollowsTheBooks) {
    addCompany(companyId, QStringLiteral("PKR"));
    auto d = db();
    await(d->run([](Connection& c) {
        BooksSeed s(c);
        // Delivery counts towards the taxed base: 1000 + 100 gives the 1,100.00 expected on the
        // tile below.
        s.invoice({.date = "2026-06-02", .status = "sent", .subtotal = 1000, .delivery = 100, .tax = 170, .total = 1270,
                   .number = "INV-2026-0001", .companyId = companyId});
        s.invoice({.date = "2026-06-09", .status = "partial", .subtotal = 500, .tax = 85, .total = 585,
                   .number = "INV-2026-0002", .companyId = companyId});
        // This draft and the untaxed invoice after it must stay out. Counting the draft would
        // raise the total from 255 to 340.
        s.invoice({.date = "2026-06-10", .status = "draft", .subtotal = 500, .tax = 85, .total = 585,
                   .number = "INV-2026-0003", .companyId = companyId});
        s.invoice({.date = "2026-06-11", .status = "paid", .subtotal = 300, .tax = 0, .total = 300,
                   .number = "INV-2026-0004", .companyId = companyId});
    }));
    // Two routes lead to the same screen, and both must show the same figures.
    for (const char* route : {"/reports/taxes", "/taxes"}) {
        SCOPED_TRACE(route);
        auto* screen = open<TaxesScreen>(QString::fromLatin1(route));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntil([&] { return screen->invoiceArea()->isShowingContent(); }));
        // 170 from the first invoice plus 85 from the second.
        EXPECT_EQ(screen->totalText(), "PKR 255.00");
        QStringList keys, taxes, bases;
        for (CardRow* row : screen->invoiceTiles()->rows()) {
            taxes << row->findChild<TextLabel*>("invoiceTax")->fullText();
            auto* base = row->findChild<TextLabel*>("invoiceBase");
            bases << base->fullText();
            EXPECT_EQ(base->font().pixelSize(), 10) << "the taxed base is the small secondary line";
        }
        EXPECT_EQ(taxes, QStringList({"PKR 85.00", "PKR 170.00"}));  // newest first
        EXPECT_EQ(bases, QStringList({"On PKR 500.00", "On PKR 1,100.00"}));
    }

    // Cancelling the first invoice takes it off the list and the total, with no action on screen.
    auto* screen = qobject_cast<TaxesScreen*>(router().currentPage());
    await(d->run([](Connection& c) {
        c.execute(QStringLiteral("UPDATE invoices SET status = 'cancelled' WHERE invoice_number = 'INV-2026-0001'"), {},
                  {QStringLiteral("invoices")});
    }));
    // 255 less the cancelled 170.
    ASSERT_TRUE(waitUntil([&] { return screen->totalText() == "PKR 85.00"; }));
    EXPECT_EQ(screen->invoiceTiles()->rows().size(), 1);

    // Tapping the tile opens the invoice.
    const QString id = screen->invoiceTiles()->rows().first()->key();
    QTest::mouseClick(screen->invoiceTiles()->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/" + id; }));
}

TEST_F(ReportsListTaxesTest, WithoutTaxedInvoicesTheTotalIsZeroAndTheListSaysSo) {
    addCompany();
    auto* screen = open<TaxesScreen>(QStringLiteral("/taxes"));
    ASSERT_NE(screen, nullptr);
    // With nothing to list, the invoice area shows a message in place of tiles.
    ASSERT_TRUE(waitUntil([&] { return screen->invoiceArea()->message() == "No data available"; }));
    // The total is still shown, as a formatted zero, here in USD because this company was added
    // without naming PKR.
    EXPECT_EQ(screen->totalText(), CurrencyUtils::format("USD", 0));
}

TEST_F(ReportsListTaxesTest, WithoutABusinessTheTaxReportSaysSo) {
    // No company is added here. The message is looked for on the whole body, not on the invoice
    // area as in the test above, since without a business there is no total to show either.
    auto* screen = open<TaxesScreen>(QStringLiteral("/taxes"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->body()->message() == "No Business"; }));
}

}  // namespace
}  // namespace kesto
