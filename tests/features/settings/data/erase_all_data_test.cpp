// Erasing all data: the database file, every preference and every secret go, and one step that
// fails does not keep the others from running.
#include "cells_test.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "core/services/backup_service.h"
#include "features/settings/data/erase_all_data.h"
#include "wait.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <gtest/gtest.h>

namespace kesto::testing {
namespace {

class EraseAllDataTest : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        auto db = cells->read(databaseProvider);
        await(db->run([](Connection&) {}));  // creates the file
        dbFile = await(BackupService::getDbFile());
        ASSERT_TRUE(QFile::exists(dbFile));
        fakes.preferences->values.insert("is_dark_mode", true);
        fakes.preferences->values.insert("app_language", "Arabic");
        for (const QString& key : programSecretKeys()) fakes.secureStore->values.insert(key, "secret of " + key);
        fakes.secureStore->values.insert("something_else", "x");
    }
    EraseSteps steps() {
        EraseSteps s;
        s.database = cells->read(databaseProvider);
        s.preferences = fakes.preferences.get();
        s.secrets = fakes.secureStore.get();
        s.stopSync = [this] {
            ++stops;
            return QtFuture::makeReadyFuture();
        };
        s.databaseFile = [] { return BackupService::getDbFile(); };
        return s;
    }
    QString dbFile;
    int stops = 0;
};

TEST_F(EraseAllDataTest, RemovesTheFileThePreferencesAndEverySecret) {
    const QStringList failures = QCoro::waitFor(eraseAllData(steps()));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(QFile::exists(dbFile));
    EXPECT_TRUE(fakes.preferences->values.isEmpty());
    EXPECT_TRUE(fakes.secureStore->values.isEmpty());
    EXPECT_TRUE(cells->read(databaseProvider)->isClosed());
}

TEST_F(EraseAllDataTest, AMissingFileIsNoFailure) {
    auto s = steps();
    s.databaseFile = [this] { return QtFuture::makeReadyFuture(dbFile + ".gone"); };
    const QStringList failures = QCoro::waitFor(eraseAllData(s));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(fakes.secureStore->values.isEmpty());
}

// A store that refuses everything must not keep the database file or the preferences.
TEST_F(EraseAllDataTest, AFailingSecretStoreStillErasesTheRestAndIsReported) {
    fakes.secureStore->failWith = SecureStoreError(7, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    const QStringList failures = QCoro::waitFor(eraseAllData(steps()));
    EXPECT_FALSE(QFile::exists(dbFile));
    EXPECT_TRUE(fakes.preferences->values.isEmpty());
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_TRUE(failures.first().contains("app_pin")) << failures.first().toStdString();
    EXPECT_TRUE(failures.join('\n').contains("Cannot autolaunch D-Bus"));
    // One line per key the program writes, and one for the rest.
    EXPECT_EQ(failures.size(), programSecretKeys().size() + 1);
}

TEST_F(EraseAllDataTest, AFailingSyncStopIsReportedAndTheEraseGoesOn) {
    auto s = steps();
    s.stopSync = [] {
        QPromise<void> p;
        p.start();
        p.setException(std::make_exception_ptr(std::runtime_error("sync stuck")));
        p.finish();
        return p.future();
    };
    const QStringList failures = QCoro::waitFor(eraseAllData(s));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains("sync stuck"));
    EXPECT_FALSE(QFile::exists(dbFile));
    EXPECT_TRUE(fakes.secureStore->values.isEmpty());
}

TEST(ProgramSecretKeys, NameEverySecretTheProgramWrites) {
    const QStringList keys = programSecretKeys();
    for (const char* key : {"app_pin", "kesto_saved_accounts", "kesto_active_account_id", "kesto_cloud_access_token",
                            "kesto_cloud_refresh_token", "kesto_cloud_user_email", "kesto_desktop_sync_pass",
                            "kesto_cloud_company_id", "kesto_cloud_last_sync_at", "kesto_cloud_custom_base_url",
                            "kesto_device_id"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
}

}  // namespace
}  // namespace kesto::testing
