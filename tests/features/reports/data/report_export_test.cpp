/*
 * Checks that exporting a report builds the PDF on a worker thread, saves it in a folder the user
 * can find, opens it, and hands a failure back to the caller. A test stores a company, passes a
 * builder function to the export and awaits the result, then looks at the path, the file on disk
 * and the recorded share-sheet calls. The builders copy the company, because they run on another
 * thread.
 */
#include "features/reports/data/report_export.h"

#include "core/platform/qt/qt_desktop_services.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>

namespace kesto {
namespace {

using testing::await;

class ReportExportTest : public testing::KestoTest {
protected:
    // The fixed id with INSERT OR REPLACE keeps a single row, so first() returns the company just
    // written. An empty logo path is stored as NULL, meaning no logo.
    Company company(const QString& logoPath = {}) {
        await(db.run([logoPath](Connection& c) {
            c.execute(QStringLiteral("INSERT OR REPLACE INTO companies (id, name, logo_path, created_at) "
                                     "VALUES ('c1', 'Green Valley Traders', ?, '2026-01-01')"),
                      {logoPath.isEmpty() ? SqlValue::null(ValueType::Text) : SqlValue::text(logoPath)});
        }));
        return await(db.get(Select(db.companies()))).first();
    }
    // The date becomes part of the file name, which the tests spell out as
    // trial_balance_2026-06-15.pdf.
    static TrialBalanceReport report() {
        return {"2026-06-15", {{"1200", "Accounts Receivable", 110, 0}, {"4000", "Sales Revenue", 0, 110}}, 110, 110};
    }
    AppDatabase db;
};

TEST_F(ReportExportTest, BuildsOffTheUiThreadAndSavesIntoDownloads) {
    // Starts as true so that the check also fails if the builder never runs. It is atomic because
    // the worker writes it and the test thread reads it.
    std::atomic<bool> onUiThread{true};
    const Company shop = company();
    const auto future = exportReportPdf([&onUiThread, shop] {
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return ReportsPdfService::trialBalanceDocument(shop, report(), "USD");
    });
    const std::optional<QString> path = await(future);
    EXPECT_FALSE(onUiThread);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, fakes.directories->downloadsPath + "/trial_balance_2026-06-15.pdf");
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1) << "opened once saved";
    EXPECT_EQ(fakes.shareSheet->shared[0].path, *path);
    // The subject is the file name without its extension and with spaces for underscores.
    EXPECT_EQ(fakes.shareSheet->shared[0].subject, "trial balance 2026-06-15");
}

TEST_F(ReportExportTest, WithoutDownloadsTheFileLandsInDocumentsNotInAHiddenFolder) {
    // The real folders, with no Downloads folder on disk.
    QDir(root() + "/Downloads").removeRecursively();
    // Replaces the fake folders with the real lookup, while the share sheet stays a fake, so
    // nothing opens on the desktop.
    Platform::setDirectories(std::make_shared<QtDirectories>());
    const Company shop = company();
    const std::optional<QString> path =
        await(exportReportPdf([shop] { return ReportsPdfService::trialBalanceDocument(shop, report(), "USD"); }));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, root() + "/Documents/trial_balance_2026-06-15.pdf");
    EXPECT_TRUE(QFileInfo::exists(*path));
    ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
    EXPECT_EQ(fakes.shareSheet->shared[0].path, *path);
    EXPECT_FALSE(QFileInfo::exists(QtDirectories().temporary() + "/trial_balance_2026-06-15.pdf"));
}

TEST_F(ReportExportTest, AFailureOnTheWorkerReachesTheCaller) {
    const QString notAnImage = root() + "/logo.png";
    QFile logo(notAnImage);
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("not a picture");
    // Closing flushes the bytes, so the worker finds a file that exists but cannot be decoded.
    logo.close();
    const Company shop = company(notAnImage);
    const auto future = exportReportPdf([shop] { return ReportsPdfService::trialBalanceDocument(shop, report(), "USD"); });
    try {
        await(future);
        // FAIL returns from the test rather than throwing an AppException, so the handler below
        // cannot swallow it.
        FAIL() << "expected the export to fail";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith("The logo file is not an image")) << e.message().toStdString();
    }
    // The logo fails before anything is saved, so no partial report may be left behind.
    EXPECT_FALSE(QFileInfo::exists(fakes.directories->downloadsPath + "/trial_balance_2026-06-15.pdf"));
}

}  // namespace
}  // namespace kesto
