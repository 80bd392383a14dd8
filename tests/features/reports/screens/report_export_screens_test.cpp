/*
 * Drives the PDF export of report screens from the button or the export call to the file on disk,
 * the message shown and the share sheet. The trial balance tests cover a normal save, the fallback
 * folder, a failing logo, each look of the message and leaving the page midway; the last test
 * covers products exported from the inventory report. Fakes supply the folders, the clock and the
 * share sheet, so paths and dates are fixed. Where the running state must be seen, the database
 * worker is held before the click and released after the checks.
 */
#include "features/reports/screens/inventory_report_screen.h"
#include "features/reports/screens/trial_balance_screen.h"
#include "features/reports/widgets/export_action.h"
#include "features/reports/widgets/report_date_card.h"

#include "core/utils/currency_utils.h"
#include "features/reports/data/reports_pdf_service.h"
#include "document_rows.h"
#include "report_screen_test.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class ReportExportScreensTest : public testing::ReportScreenTest {
protected:
    // Points the company's logo at a file, whatever that file holds. The write is awaited before
    // the company provider is invalidated, so a fresh read of the company finds the new path.
    void setLogo(const QString& shop, const QString& path) {
        auto d = db();
        await(d->run([shop, path](Connection& c) {
            c.execute(QStringLiteral("UPDATE companies SET logo_path = ? WHERE id = ?"),
                      {SqlValue::text(path), SqlValue::text(shop)}, {QStringLiteral("companies")});
        }));
        cells->invalidate(currentCompanyProvider);
    }
};

TEST_F(ReportExportScreensTest, ASavedExportSaysWhereAndTheFileHoldsTheReport) {
    const QString shop = seedDemoShop();
    auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    // Taken once the report is on screen, so the loading of the page does not count towards the
    // recomputations checked below.
    const int before = screen->generation();

    holdDatabase();  // the export waits for its figures, so its running state can be seen
    QTest::mouseClick(screen->exportAction()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->isExporting(); }));
    EXPECT_TRUE(screen->exportAction()->isBusy());
    // Waiting here also proves the second call is turned away: with the worker still held, an
    // export that needed figures could not finish and this line would not return.
    QCoro::waitFor(screen->exportReport());  // a second start while one runs does nothing
    release();

    // The date in the name is the fake clock's day, 15 June 2026, which is also the day the report
    // is drawn up for.
    const QString path = fakes.directories->downloadsPath + QStringLiteral("/trial_balance_2026-06-15.pdf");
    // Building and writing the PDF can outlast the default wait, hence 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return !screen->isExporting(); }, 30000));
    EXPECT_EQ(snack(), QStringLiteral("PDF saved to: ") + path);
    EXPECT_FALSE(screen->exportAction()->isBusy());
    EXPECT_GT(screen->generation(), before + 1);  // recomputed when the export started and ended
    const QString text = testing::pdfText(path);
    EXPECT_TRUE(text.contains("Trial Balance")) << text.toStdString();
    EXPECT_TRUE(text.contains("Al-Noor General Store"));
    // The expected total is computed again from the repository for the same shop and day, so the
    // check holds whatever amounts the demo shop is seeded with.
    const TrialBalanceReport report = await(reports()->getTrialBalance(shop, "2026-06-15"));
    EXPECT_TRUE(text.contains(CurrencyUtils::format("PKR", report.totalDebit))) << text.toStdString();
    // One entry, although the export was started twice.
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1) << "the saved file is opened";
    EXPECT_EQ(fakes.shareSheet->shared[0].path, path);
}

TEST_F(ReportExportScreensTest, WithoutDownloadsItSaysTheDocumentsPathAndAFailureIsReportedInRed) {
    const QString shop = seedDemoShop();
    auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));

    // With no Downloads folder the same file name is expected under Documents, both in the message
    // and in what is shared.
    fakes.directories->downloadsAvailable = false;
    QCoro::waitFor(screen->exportReport());
    const QString path = fakes.directories->documentsPath + QStringLiteral("/trial_balance_2026-06-15.pdf");
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
    EXPECT_EQ(fakes.shareSheet->shared[0].path, path);
    EXPECT_EQ(snack(), QStringLiteral("PDF saved to: ") + path);
    EXPECT_FALSE(screen->isExporting());
    // Without this the success message could still be the one read after the failing export.
    clearSnacks();

    fakes.directories->downloadsAvailable = true;
    // The file exists and can be read, and its name ends in .png, but it holds plain text. The
    // export therefore fails on the content of the logo and not on a missing file.
    const QString notAnImage = root() + QStringLiteral("/logo.png");
    QFile logo(notAnImage);
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("no picture here");
    logo.close();
    setLogo(shop, notAnImage);
    QCoro::waitFor(screen->exportReport());
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Export failed: Exception: The logo file is not an image")))
        << snack().toStdString();
    // Message bars that are no longer visible may still be children of the view, so the visible
    // one is picked before its kind is checked.
    SnackBar* bar = nullptr;
    for (SnackBar* b : router().view()->findChildren<SnackBar*>())
        if (b->isVisible()) bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);
    // A failure has to clear the running state just as a success does, or the button would stay
    // busy.
    EXPECT_FALSE(screen->isExporting());
    EXPECT_FALSE(screen->exportAction()->isBusy());
}

// The message that says where the file went, as it looks in each look (no Downloads folder on
// this machine: the Documents folder).
TEST_F(ReportExportScreensTest, TheSavedPathIsSaidInEveryLook) {
    seedDemoShop();
    fakes.directories->downloadsAvailable = false;
    const QString path = fakes.directories->documentsPath + QStringLiteral("/trial_balance_2026-06-15.pdf");
    shootLooks(QStringLiteral("report_export_saved"), [&]() -> QWidget* {
        // The page is opened and exported again on each call, so old messages are cleared first
        // and the text checked belongs to this export.
        clearSnacks();
        auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
        if (!screen || !waitForReport(screen)) return nullptr;
        QCoro::waitFor(screen->exportReport());
        EXPECT_EQ(snack(), QStringLiteral("PDF saved to: ") + path);
        return screen;
    });
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ReportExportScreensTest, LeavingTheScreenDuringAnExportShowsNothingAfterwards) {
    seedDemoShop();
    auto* screen = open<TrialBalanceScreen>(QStringLiteral("/reports/trial-balance"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    // If a check fails before release() is reached, TearDown releases the worker, so the held job
    // does not outlive the test.
    holdDatabase();
    QTest::mouseClick(screen->exportAction()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->isExporting(); }));
    // The page changes while the export is still waiting for its figures, so the rest of the
    // export runs after the user has left.
    open<QWidget>(QStringLiteral("/reports"));
    release();
    const QString path = fakes.directories->downloadsPath + QStringLiteral("/trial_balance_2026-06-15.pdf");
    // The file is still written; no message follows.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }, 30000));
    // The file can appear before the export's last steps have run; the extra 200 ms gives a late
    // message time to show itself.
    testing::settle(200);
    EXPECT_TRUE(snack().isEmpty());
}

TEST_F(ReportExportScreensTest, InventoryProductsOpenExportOnTheirOwnAndCloseOnADateChange) {
    const QString shop = seedDemoShop();
    auto* screen = open<InventoryReportScreen>(QStringLiteral("/reports/inventory"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    const InventoryReport report = await(reports()->getInventoryReport(shop, "2026-06-01", "2026-06-15"));
    ASSERT_GE(report.products.size(), 2);

    // Looks the row up anew on each call, because opening a product rebuilds the view and a row
    // pointer kept from before may be dangling.
    auto rowOf = [&](const QString& productId) -> QWidget* {
        for (QWidget* row : screen->reportView()->findChildren<QWidget*>(QStringLiteral("productRow")))
            if (row->property("productId").toString() == productId) return row;
        return nullptr;
    };
    const ProductSalesReport first = report.products[0];
    const ProductSalesReport second = report.products[1];
    for (const ProductSalesReport& p : {first, second}) {
        QWidget* row = rowOf(p.productId);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        // Both conditions are needed: the product is marked as open, and its row is present again
        // in the rebuilt view before the next click.
        ASSERT_TRUE(waitUntil([&] { return screen->expandedProducts().contains(p.productId) && rowOf(p.productId); }));
    }
    // One sales block for each opened product, so opening the second did not close the first.
    ASSERT_TRUE(waitUntil([&] { return screen->reportView()->findChildren<QWidget*>("productSales").size() == 2; }));

    // Export the first product from its tile.
    QPushButton* exportButton = nullptr;
    // The button is fetched again on every try, as the view may be rebuilt meanwhile. The first
    // one found is taken as that of the first product; the file name and text below confirm it.
    ASSERT_TRUE(waitUntil([&] {
        const auto buttons = screen->reportView()->findChildren<QPushButton*>("exportProductButton");
        exportButton = buttons.isEmpty() ? nullptr : buttons.first();
        return exportButton != nullptr;
    }));
    QTest::mouseClick(exportButton, Qt::LeftButton);
    // The product's file is named after the From date, 1 June, unlike the trial balance, which
    // carries its own day.
    const QString path = fakes.directories->downloadsPath + QStringLiteral("/") +
                         ReportsPdfService::productFileName(first.name, QStringLiteral("2026-06-01"));
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("PDF saved to: ") + path; }, 30000)) << snack().toStdString();
    // The message and the end of the product's running state are waited for separately, so neither
    // has to come first.
    ASSERT_TRUE(waitUntil([&] { return !screen->isExportingProduct(first.productId); }));
    const QString text = testing::pdfText(path);
    EXPECT_TRUE(text.contains("Product Sales Report"));
    EXPECT_TRUE(text.contains(first.name)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SALES HISTORY (%1 transactions)").arg(first.sales.size())));
    EXPECT_EQ(screen->expandedProducts().size(), 2);  // a toggle or an export keeps the others open

    // A new To date: every product closed, the new figures shown.
    screen->setToDate(QDate(2026, 6, 10));
    // Checked with no wait in between: the set of open products is emptied within setToDate
    // itself, while the view catches up later.
    EXPECT_TRUE(screen->expandedProducts().isEmpty());
    ASSERT_TRUE(waitForReport(screen));
    ASSERT_TRUE(waitUntil([&] { return screen->reportView()->findChildren<QWidget*>("productSales").isEmpty(); }));
    const InventoryReport shorter = await(reports()->getInventoryReport(shop, "2026-06-01", "2026-06-10"));
    EXPECT_EQ(shown(screen, "totalSales"), CurrencyUtils::format("PKR", shorter.totalSales));

    // From after To: nothing sold in that "range".
    screen->setFromDate(QDate(2026, 6, 12));
    ASSERT_TRUE(waitUntil([&] { return screen->reportView() && screen->reportView()->objectName() == "noProductSales"; }));
}

}  // namespace
}  // namespace kesto
