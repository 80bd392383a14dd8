/*
 * Takes pictures of the report pages and of the date picker, over the demo shop's books. Each test
 * hands shootLooks a function that opens a page, waits until its content has loaded and returns
 * the widget to shoot, or null when the page never got ready. The books are seeded before the
 * first shot, so the looks of one page show the same figures.
 */
#include "features/reports/screens/inventory_report_screen.h"
#include "features/reports/screens/taxes_screen.h"
#include "features/reports/screens/trial_balance_screen.h"
#include "features/reports/widgets/report_date_card.h"
#include "shared/widgets/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QTest>

#include "../data/books_seed.h"
#include "report_screen_test.h"

namespace kesto {
namespace {

using testing::await;
using testing::BooksSeed;
using testing::waitUntil;

class ReportScreenshotsTest : public testing::ReportScreenTest {};

TEST_F(ReportScreenshotsTest, EveryReportOfTheDemoShopInLightDarkAndArabic) {
    const QString shop = seedDemoShop();
    auto d = db();
    // The demo shop sells without tax; a few taxed invoices give the tax report something to show.
    await(d->run([shop](Connection& c) {
        BooksSeed s(c);
        // The amounts are consistent with a 17% tax that also covers delivery: 18500 + 500 =
        // 19000, tax 3230, total 22230. The other two follow suit: 7200 gives 1224 and 4650 gives
        // 790.5.
        s.invoice({.date = "2026-06-12", .status = "paid", .subtotal = 18500, .delivery = 500, .tax = 3230,
                   .total = 22230, .paid = 22230, .number = "INV-2026-0901", .companyId = shop});
        s.invoice({.date = "2026-06-08", .status = "partial", .subtotal = 7200, .tax = 1224, .total = 8424,
                   .paid = 4000, .number = "INV-2026-0902", .companyId = shop});
        s.invoice({.date = "2026-05-28", .status = "sent", .subtotal = 4650, .tax = 790.5, .total = 5440.5,
                   .number = "INV-2026-0903", .companyId = shop});
    }));
    // Route to open, and the name its pictures are stored under.
    const struct {
        const char* route;
        const char* name;
    } shots[] = {{"/reports", "reports_list"},          {"/reports/taxes", "reports_taxes"},
                 {"/reports/trial-balance", "reports_trial_balance"}, {"/reports/profit-loss", "reports_profit_loss"},
                 {"/reports/balance-sheet", "reports_balance_sheet"}, {"/reports/cash-flow", "reports_cash_flow"},
                 {"/reports/inventory", "reports_inventory"}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.route);
        shootLooks(QString::fromLatin1(shot.name), [&]() -> QWidget* {
            QWidget* page = open<QWidget>(QString::fromLatin1(shot.route));
            // The pages load in different ways. Report screens wait for their report view and the
            // tax page for its invoice area; the list of reports matches neither cast and is
            // returned as soon as it opens.
            if (auto* report = qobject_cast<ReportScreen*>(page)) {
                if (!waitForReport(report)) return nullptr;
                if (auto* inventory = qobject_cast<InventoryReportScreen*>(report)) {
                    const auto rows = inventory->reportView()->findChildren<QWidget*>("productRow");
                    if (!rows.isEmpty()) {
                        // The first product is opened so that the picture also shows a sales
                        // history.
                        inventory->toggleProduct(rows.first()->property("productId").toString());
                        waitUntil([&] { return inventory->reportView()->findChild<QWidget*>("productSales") != nullptr; });
                    }
                }
            } else if (auto* taxes = qobject_cast<TaxesScreen*>(page)) {
                if (!waitUntil([&] { return taxes->invoiceArea()->isShowingContent(); })) return nullptr;
            }
            return page;
        });
    }
}

TEST_F(ReportScreenshotsTest, TheDatePickerInLightDarkAndArabic) {
    seedDemoShop();
    shootLooks(QStringLiteral("reports_date_picker"), [&]() -> QWidget* {
        auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
        if (!screen || !waitForReport(screen)) return nullptr;
        // Dialogs left from an earlier look are deleted first, or findChild below could return one
        // of those instead of the dialog this click opens.
        for (auto* old : screen->window()->findChildren<DatePickerDialog*>()) delete old;
        QTest::mouseClick(screen->dateCard(), Qt::LeftButton);
        DatePickerDialog* dialog = nullptr;
        // The lambda assigns as well as tests, so the dialog found by the last try is kept for use
        // after the wait.
        waitUntil([&] { return (dialog = screen->window()->findChild<DatePickerDialog*>()) != nullptr; });
        if (!dialog) return nullptr;
        testing::settle(100);
        // The dialog is a window of its own: the shot is of it.
        return dialog->calendar();
    });
}

}  // namespace
}  // namespace kesto
