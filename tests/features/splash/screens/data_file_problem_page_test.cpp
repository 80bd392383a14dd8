// A data file that cannot be used is told at the start, on the splash, instead of the login
// screen: what is wrong, where the file is, and the way out (restore a backup, or quit).
#include "features/splash/widgets/data_file_problem_page.h"

#include "core/database/database_path.h"
#include "core/services/backup_cipher.h"
#include "core/services/backup_service.h"
#include "core/services/notification_service.h"
#include "features/splash/screens/splash_screen.h"
#include "data_file_helper.h"
#include "screen_test.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/text_label.h"

#include <QFile>
#include <QPointer>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;
using Kind = DataFileProblem::Kind;

namespace {

// Puts a data file into a certain state on disk and starts the router on it, or builds the page
// directly from a problem. The file must be prepared before the router is shown, because that
// start is what examines it.
class DataFileProblemPageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        notifications.initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(&notifications)});
    }
    // A data file of ours with one business in it, written by an earlier run.
    void earlierRun() {
        AppDatabase db;
        await(db.run([&db](Connection& c) {
            c.insert(db.companies(), CompaniesCompanion::insert({.id = "c1", .name = "Green Valley Traders", .createdAt = "2026-01-01T09:00:00"}));
        }));
        // Closed before returning, so the later start or the next AppDatabase does not meet a file
        // this one still has open.
        await(db.close());
    }
    // Starts as the program does and waits for the splash to show its page.
    DataFileProblemPage* startAndWaitForThePage() {
        router().view()->resize(1280, 800);
        router().view()->show();
        DataFileProblemPage* page = nullptr;
        // The predicate stores what it finds, so page stays null if none turns up within ten
        // seconds; callers must check it before use.
        waitUntil([&] { return (page = router().view()->findChild<DataFileProblemPage*>()) != nullptr; }, 10000);
        return page;
    }
    NotificationService notifications;
};

TEST_F(DataFileProblemPageTest, ADamagedFileIsToldInsteadOfTheLoginAndNothingIsWritten) {
    {
        // The inner block closes the file, so all 8192 bytes are written out before the hash is
        // taken. They lack SQLite's header, hence the message that the file is not a database.
        QFile f(databaseFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const QByteArray before = fileHash(databaseFilePath());
    DataFileProblemPage* page = startAndWaitForThePage();
    ASSERT_NE(page, nullptr) << "went to " << router().currentLocation().toStdString();
    // Gives a routing that wrongly carried on the time to leave the splash; without the pause the
    // location check could pass too early.
    settle(700);
    EXPECT_EQ(router().currentLocation(), "/splash") << "no routing on past the page";
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->problem().kind, Kind::Damaged);
    EXPECT_EQ(page->findChild<TextLabel*>("dataFileTitle")->fullText(), "The data file is damaged");
    const QString text = page->findChild<TextLabel*>("dataFileText")->fullText();
    EXPECT_TRUE(text.contains("file is not a database")) << text.toStdString();
    EXPECT_TRUE(text.contains("Restore your latest backup")) << text.toStdString();
    EXPECT_TRUE(page->findChild<TextLabel*>("dataFilePath")->fullText().contains(databaseFilePath()));
    EXPECT_EQ(page->findChild<TextLabel*>("dataFileUntouched")->fullText(), "Nothing has been written to this file.");
    ASSERT_NE(page->restoreButton(), nullptr);
    // A widget has the keyboard focus only in an active window, so the window is activated before
    // waiting for it.
    router().view()->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return page->restoreButton()->hasFocus(); }, 3000)) << "the way out takes the keyboard";
    EXPECT_EQ(fileHash(databaseFilePath()), before);

    // Quit ends the program, and still nothing is written.
    QTest::keyClick(page->quitButton(), Qt::Key_Space);
    // The fake records the exit code instead of ending the test process, so the hash can still be
    // compared afterwards.
    EXPECT_EQ(fakes.processExit->codes, QList<int>{0});
    EXPECT_EQ(fileHash(databaseFilePath()), before);
}

// What each refusal says, and which of them offer a restore: only where the file's own
// contents are lost does a backup replace it.
TEST_F(DataFileProblemPageTest, EachProblemSaysWhatToDo) {
    // The characters U+2066 and U+2069 around inserted values are Unicode's left-to-right isolate
    // and its end: they keep a number or a table name from being reordered inside right-to-left
    // text. They are part of the expected text, so a bare 12 would not match.
    const struct {
        DataFileProblem problem;
        // The title must match in full, while says only has to occur somewhere in the text.
        const char *title, *says;
        bool restore;
    } cases[] = {
        {{Kind::NewerVersion, "/d/mardel_db.sqlite", 12, {}, {}}, "This data file is from a newer version", "data version \u206612\u2069", false},
        {{Kind::ForeignFile, "/d/mardel_db.sqlite", 0, {"songs"}, {}}, "This file belongs to another program", "(\u2066songs\u2069)", false},
        {{Kind::MissingTables, "/d/mardel_db.sqlite", 0, {"payments", "expenses"}, {}}, "Part of your data is missing", "\u2066payments, expenses\u2069", true},
        {{Kind::Damaged, "/d/mardel_db.sqlite", 0, {}, "database disk image is malformed"}, "The data file is damaged", "malformed", true},
        {{Kind::ReadOnly, "/d/mardel_db.sqlite", 0, {}, {}}, "The data file cannot be saved to", "The data file is read-only", false},
        {{Kind::ReadOnlyFolder, "/d/mardel_db.sqlite", 0, {}, {}}, "The data file cannot be saved to", "The folder of the data file is read-only", false},
        {{Kind::AlreadyOpen, "/d/mardel_db.sqlite", 0, {}, {}}, "Kesto Business Manager is already open", "Another window", false},
        {{Kind::CannotOpen, "/d/mardel_db.sqlite", 0, {}, "disk I/O error"}, "The data file cannot be opened", "(\u2066disk I/O error\u2069)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DataFileProblemPage page(*cells, c.problem);
        EXPECT_EQ(page.findChild<TextLabel*>("dataFileTitle")->fullText(), c.title);
        const QString text = page.findChild<TextLabel*>("dataFileText")->fullText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        // Where no restore is offered the page has no such button at all, so restoreButton() may
        // return null; quitButton() is expected for every kind.
        EXPECT_EQ(page.restoreButton() != nullptr, c.restore);
        EXPECT_NE(page.quitButton(), nullptr);
    }
}

TEST_F(DataFileProblemPageTest, RestoringABackupFromThePageReplacesTheFileAndEnds) {
    earlierRun();
    QString backup;
    {
        // The backup is made while the file is whole, and the payments table is dropped only after
        // this database is closed. The backup therefore still has the table that the start will
        // miss.
        AppDatabase db;
        // File dialogs are answered from this queue, so an answer has to be pushed before the step
        // that opens the dialog.
        fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/saved");
        backup = await(BackupService::exportBackup(db)).value();
        await(db.close());
    }
    sqlOnFile(databaseFilePath(), "DROP TABLE payments");
    DataFileProblemPage* page = startAndWaitForThePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->problem().tables, QStringList{"payments"});

    // A file that is no backup: the page says so and stays.
    const QString wrong = fakes.directories->downloadsPath + "/wrong.kesto";
    {
        QFile f(wrong);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, 'x'));
    }
    // Presses the restore button, waits for the question to appear on the page and accepts it. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto confirm = [&] {
        page->restoreButton()->click();
        ConfirmDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = ConfirmDialog::of(page)) != nullptr; }));
        EXPECT_EQ(dialog->title(), "Restore Backup?");
        dialog->confirmButton()->click();
    };
    fakes.fileDialogs->answers.push_back(wrong);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return !page->failureText().isEmpty(); }));
    EXPECT_TRUE(page->failureText().startsWith("Restore failed: Exception: Invalid backup file.")) << page->failureText().toStdString();
    EXPECT_TRUE(fakes.processExit->codes.isEmpty());
    // A failed attempt must leave the page usable: the second attempt below goes through the same
    // button.
    EXPECT_TRUE(page->restoreButton()->isEnabled());

    fakes.fileDialogs->answers.push_back(backup);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return !fakes.processExit->codes.isEmpty(); }));
    EXPECT_EQ(fakes.processExit->codes, QList<int>{0});
    // The next start finds the restored books.
    cells.reset();
    // The cells are released first, so the file is opened afresh. One company is expected, the c1
    // that earlierRun() wrote before the backup.
    AppDatabase reopened;
    EXPECT_EQ(await(reopened.get(Select(reopened.companies()))).size(), 1);
    await(reopened.close());
}

TEST_F(DataFileProblemPageTest, Screenshots) {
    const struct {
        const char* name;
        DataFileProblem problem;
    } shots[] = {
        {"data_file_damaged", {Kind::Damaged, "/home/amina/Documents/mardel_db.sqlite", 0, {}, "database disk image is malformed"}},
        {"data_file_newer", {Kind::NewerVersion, "/home/amina/Documents/mardel_db.sqlite", 12, {}, {}}},
    };
    // WA_DeleteOnClose may already have deleted a splash by the end of the test. The guarded
    // pointer is then null and deleting it does nothing, while one still open is deleted.
    QList<QPointer<SplashScreen>> splashes;
    for (const auto& shot : shots) {
        shootLooks(QString::fromLatin1(shot.name), [&]() -> QWidget* {
            auto* splash = new SplashScreen(*cells);
            splash->setAttribute(Qt::WA_DeleteOnClose);
            splash->resize(1280, 800);
            showDataFileProblem(*splash, *cells, shot.problem);
            splash->show();
            // With the splash as its context, the timer is dropped if the splash goes first.
            QTimer::singleShot(1500, splash, &QWidget::close);
            splashes << splash;
            return splash;
        });
    }
    // None may outlive the cells it was made with (its start timer would reach them).
    for (const QPointer<SplashScreen>& splash : splashes) delete splash.data();
}

}  // namespace
