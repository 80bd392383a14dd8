#include "features/settings/screens/backup_restore_screen.h"

#include "cloud_screen_fixture.h"
#include "core/database/database_path.h"
#include "core/platform/qt/qt_desktop_services.h"
#include "core/services/backup_service.h"
#include "features/notifications/data/notifications_notifier.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/loading_spinner.h"

#include <QAbstractButton>
#include <QFile>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class BackupRestoreScreenTest : public testing::CloudScreenTest {
protected:
    BackupRestoreScreen* openScreen() {
        auto* s = open<BackupRestoreScreen>("/settings/backup");
        EXPECT_NE(s, nullptr);
        return s;
    }
    QList<ColorButton*> buttons(BackupRestoreScreen* s) {
        return {s->exportButton(), s->importButton(), s->cloudBackupButton(), s->cloudRestoreButton()};
    }
    QByteArray databaseBytes() {
        QFile f(databaseFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString companyName() {
        auto d = db();
        return await(d->run([](Connection& c) {
            const auto rows = c.select("SELECT name FROM companies");
            return rows.isEmpty() ? QString() : std::get<QString>(rows.first().at(0));
        }));
    }
};

TEST_F(BackupRestoreScreenTest, ExportWritesTheFileAndACancelledDialogShowsNothing) {
    addCompany();
    auto* s = openScreen();
    // The save dialog comes first: cancelling it ends the export with nothing shown.
    s->exportButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !s->isBusy(); }));
    settle(50);
    EXPECT_EQ(lastSnack(), nullptr);
    for (ColorButton* b : buttons(s)) EXPECT_TRUE(b->isEnabled());

    const QString path = root() + "/Documents/shop-backup";
    fakes.fileDialogs->answers.push_back(path);
    s->exportButton()->click();
    // Busy while the file is written: no action reacts while one runs.
    EXPECT_TRUE(s->isBusy());
    for (ColorButton* b : buttons(s)) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(s->spinner()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return lastSnack() != nullptr; }));
    EXPECT_EQ(lastSnack()->text(), "Backup saved:\n" + path + ".kesto");
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Success);
    EXPECT_TRUE(QFile::exists(path + ".kesto"));
}

TEST_F(BackupRestoreScreenTest, AWrongFileOrACancelLeavesTheDatabaseAsItWas) {
    addCompany();
    auto* s = openScreen();
    // The shell's notification centre writes its rows first; after that nothing else writes.
    await(cells->notifier(notificationsProvider(companyId)).generation());
    settle(100);
    await(db()->run([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); }));
    const QByteArray before = databaseBytes();
    ASSERT_FALSE(before.isEmpty());

    // Dismissing the question does nothing; cancelling the open dialog after it neither.
    s->importButton()->click();
    answer(false);
    settle(50);
    EXPECT_FALSE(s->isBusy());
    EXPECT_TRUE(fakes.fileDialogs->calls.isEmpty());
    s->importButton()->click();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return !s->isBusy() && fakes.fileDialogs->calls.size() == 1; }));
    settle(50);
    EXPECT_EQ(lastSnack(), nullptr);

    const QString junk = root() + "/junk.kesto";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    fakes.fileDialogs->answers.push_back(junk);
    s->importButton()->click();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return lastSnack() != nullptr; }));
    EXPECT_EQ(lastSnack()->text(),
              "Restore failed: Exception: Invalid backup file.\nThe file could not be decrypted. Make sure it is a valid Kesto backup.");
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Error);
    EXPECT_FALSE(s->isBusy());
    EXPECT_TRUE(fakes.processExit->codes.isEmpty());
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(companyName(), "Green Valley Traders");  // still open and usable
}

TEST_F(BackupRestoreScreenTest, CloudBackupAndRestoreAgainstTheServer) {
    addCompany();
    signIn();
    auto* s = openScreen();
    s->cloudBackupButton()->click();
    EXPECT_TRUE(s->isBusy());
    ASSERT_TRUE(waitUntil([&] { return lastSnack() != nullptr; }, 20000));
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Success);
    EXPECT_FALSE(server.requestsTo("/api/sync").isEmpty());
    EXPECT_TRUE(fakes.secureStore->values.contains(CloudSyncService::lastSyncAtKey));
    clearSnacks();

    server.script("/api/sync", {500, R"({"message":"database is down"})"});
    s->cloudRestoreButton()->click();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return lastSnack() != nullptr; }, 20000));
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Error);
    EXPECT_FALSE(s->isBusy());
    // The backup sent the time of the sync before it; a full restore sends none.
    const auto syncs = server.requestsTo("/api/sync");
    ASSERT_GE(syncs.size(), 2);
    EXPECT_TRUE(syncs.last().body.contains("\"lastSyncAt\":null"));
}

TEST_F(BackupRestoreScreenTest, LeavingDuringASyncNeitherCrashesNorShowsAnythingAndTheSyncCompletes) {
    addCompany();
    signIn();
    auto* s = openScreen();
    server.script("/api/sync", testing::ScriptedReply::late(
                                   200, R"({"success":true,"data":{"pull":{},"syncedAt":"2026-06-15T10:00:00.000Z"}})", 800));
    s->cloudBackupButton()->click();
    router().go("/dashboard");
    ASSERT_TRUE(waitUntil([&] { return server.events.contains("answered /api/sync"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return fakes.secureStore->values.contains(CloudSyncService::lastSyncAtKey); }, 5000));
    settle(300);
    EXPECT_EQ(lastSnack(), nullptr);
}

// The restore ends the process: run in a child process of this test program. The books carry
// some 32 MB, so that reading the backup takes many steps: the window must keep turning
// through them.
TEST_F(BackupRestoreScreenTest, ARestoreReplacesTheDatabaseAndExitsWithZero) {
    if (qEnvironmentVariableIsSet("KESTO_RESTORE_CHILD")) GTEST_SKIP() << "the child runs its own test";
    addCompany();
    sql("CREATE TABLE ballast (b BLOB)");
    for (int i = 0; i < 32; ++i) sql("INSERT INTO ballast VALUES (randomblob(1000000))");
    const QString backup = root() + "/Documents/restored.kesto";
    fakes.fileDialogs->answers.push_back(backup);
    ASSERT_EQ(await(BackupService::exportBackup(*db())), std::optional<QString>(backup));
    sql("UPDATE companies SET name = 'Changed After The Backup'");
    const QString dbFile = databaseFilePath();
    auto d = db();
    cells.reset();
    await(d->close());
    // This process must let go of the data file's lock, as an ended program would: the
    // container keeps the closed database until its close has been seen through.
    ASSERT_TRUE(waitUntil([&] { return d.use_count() == 1; }));
    d.reset();

    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTO_RESTORE_CHILD", backup);
    env.insert("KESTO_RESTORE_DOCUMENTS", QFileInfo(dbFile).absolutePath());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BackupRestoreChild.RestoresFromThePickedFile"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().right(2000).toStdString();
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains("restore confirmed"));
    // A timer of the window saw the decryption part-way: the event loop ran while it went on.
    static const QRegularExpression partWay(QStringLiteral("seen: Decrypting backup… ([0-9]+)%"));
    QList<int> seen;
    for (auto it = partWay.globalMatch(out); it.hasNext();) seen << it.next().captured(1).toInt();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int p) { return p > 0 && p < 100; })) << out.toStdString();
    EXPECT_TRUE(out.contains("seen: Checking the backup…")) << out.toStdString();

    AppDatabase restored;
    const QString name = await(restored.run([](Connection& c) {
        return std::get<QString>(c.select("SELECT name FROM companies").first().at(0));
    }));
    EXPECT_EQ(name, "Green Valley Traders");
    await(restored.close());
    cells = std::make_unique<CellContainer>(std::vector<CellOverride>{sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())});
}

class BackupRestoreChild : public testing::ScreenTest {};

TEST_F(BackupRestoreChild, RestoresFromThePickedFile) {
    if (!qEnvironmentVariableIsSet("KESTO_RESTORE_CHILD")) GTEST_SKIP() << "run by ARestoreReplacesTheDatabaseAndExitsWithZero";
    fakes.directories->documentsPath = qEnvironmentVariable("KESTO_RESTORE_DOCUMENTS");
    Platform::setProcessExit(std::make_shared<QtProcessExit>());
    fakes.fileDialogs->answers.push_back(qEnvironmentVariable("KESTO_RESTORE_CHILD"));
    auto* s = open<BackupRestoreScreen>("/settings/backup");
    ASSERT_NE(s, nullptr);
    s->importButton()->click();
    ConfirmDialog* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = ConfirmDialog::of(s)) != nullptr; }));
    std::printf("restore confirmed\n");
    std::fflush(stdout);
    // Every turn of the event loop during the restore: what the page shows of its progress.
    QTimer watcher;
    QString last;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString now = s->progressText();
        if (now.isEmpty() || now == last) return;
        last = now;
        std::printf("seen: %s\n", now.toUtf8().constData());
        std::fflush(stdout);
    });
    watcher.start(0);
    // Painting the whole window on the offscreen test platform costs more than reading these
    // few megabytes: hidden, the window leaves the loop free to show how it turns.
    s->window()->hide();
    box->confirmButton()->click();
    // The window's own event loop, as the program runs it; the process ends inside.
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    FAIL() << "the restore did not end the process";
}

TEST_F(BackupRestoreScreenTest, Screenshots) {
    addCompany();
    shootLooks("backup_restore_idle", [&]() -> QWidget* { return openScreen(); });
    signIn();
    shootLooks("backup_restore_busy", [&]() -> QWidget* {
        router().go("/dashboard");
        auto* s = openScreen();
        server.script("/api/sync", testing::ScriptedReply::silence());
        s->cloudBackupButton()->click();
        return s;
    });
    shootLooks("backup_restore_error", [&]() -> QWidget* {
        router().go("/dashboard");
        clearSnacks();
        auto* s = openScreen();
        const QString junk = root() + "/junk.kesto";
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        f.write("not a backup");
        f.close();
        fakes.fileDialogs->answers.push_back(junk);
        s->importButton()->click();
        answer(true);
        waitUntil([&] { return lastSnack() != nullptr; });
        return s;
    });
}

}  // namespace
}  // namespace kesto
