// Erasing all data: the database file, every preference and every secret go, and one step that
// fails does not keep the others from running.
#include "cells_test.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "core/services/backup_service.h"
#include "core/network/kesto_http_overrides.h"
#include "core/platform/secret_keys.h"
#include "core/services/cloud_sync_service.h"
#include "features/auth/data/account_service.h"
#include "features/auth/data/pin_lock_service.h"
#include "features/settings/data/erase_all_data.h"
#include "sync_server.h"
#include "wait.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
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
        for (const QString& key : secretKeys::all()) fakes.secureStore->values.insert(key, "secret of " + key);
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
    EXPECT_EQ(failures.size(), secretKeys::all().size() + 1);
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
    const QStringList keys = secretKeys::all();
    for (const char* key : {"app_pin", "app_pin_failed_attempts", "app_pin_locked_until", "kesto_saved_accounts",
                            "kesto_saved_accounts_unreadable", "kesto_active_account_id", "kesto_cloud_access_token",
                            "kesto_cloud_refresh_token", "kesto_cloud_user_email", "kesto_desktop_sync_pass",
                            "kesto_cloud_company_id", "kesto_cloud_last_sync_at", "kesto_cloud_custom_base_url",
                            "kesto_device_id"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
}

// The keychain cannot be listed, and the store's own index of written keys may be gone: what
// the program's own flows write (the PIN and its back-off, a set-aside list, a sync session)
// must all be named in the one list, so the erase leaves nothing behind.
TEST_F(EraseAllDataTest, EveryKeyTheFlowsWriteGoesWithoutTheStoresIndex) {
    auto& store = *fakes.secureStore;
    store.values.clear();
    store.written.clear();
    store.indexLost = true;

    PinLockService pin(store, 1000);
    await(pin.setPin(QStringLiteral("1234")));
    for (int i = 0; i < PinLockService::freeAttempts; ++i) await(pin.check(QStringLiteral("0000")));
    ASSERT_GT(await(pin.remainingWait()), 0);  // the counter and the deadline are stored

    store.values.insert(AccountService::savedAccountsKey, QStringLiteral("{not a list"));
    AccountService accounts(store);
    await(accounts.setActiveAccount(QStringLiteral("c1")));  // sets the unreadable list aside
    ASSERT_TRUE(store.values.contains(AccountService::unreadableAccountsKey));

    SyncServer server;
    ASSERT_TRUE(server.listen());
    server.addAccount(QStringLiteral("owner@shop.test"), QStringLiteral("secret-pass"),
                      QJsonObject{{"name", "Corner Shop"}, {"baseCurrency", "PKR"}});
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 3000}));
    store.values.insert(CloudSyncService::customBaseUrlKey, server.baseUrl());
    {
        CloudSyncService sync(cells->read(databaseProvider), store, nullptr);
        ASSERT_TRUE(await(sync.login(QStringLiteral("owner@shop.test"), QStringLiteral("secret-pass")), 20000).success);
        await(sync.syncNow(true), 20000);
    }
    HttpOverrides::install(nullptr);
    ASSERT_TRUE(store.values.contains(CloudSyncService::accessTokenKey));

    for (const QString& key : std::as_const(store.written))
        EXPECT_TRUE(secretKeys::all().contains(key)) << key.toStdString() << " is written but not in the list";
    const QStringList failures = QCoro::waitFor(eraseAllData(steps()));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(store.values.isEmpty()) << store.values.keys().join(", ").toStdString();
}

// The erase says it is under way before anything goes, and says so no more once it is done;
// a partial one leaves the word for the next start.
TEST_F(EraseAllDataTest, TheMarkerIsThereWhileTheEraseRunsAndOnlyThen) {
    const QString marker = eraseMarkerFor(dbFile);
    auto s = steps();
    bool markedAtStop = false;
    s.stopSync = [&] {
        markedAtStop = QFile::exists(marker);
        return QtFuture::makeReadyFuture();
    };
    EXPECT_TRUE(QCoro::waitFor(eraseAllData(s)).isEmpty());
    EXPECT_TRUE(markedAtStop);
    EXPECT_FALSE(QFile::exists(marker));

    fakes.secureStore->values.insert(secretKeys::pin, "x");
    fakes.secureStore->failWith = SecureStoreError(2, "The keyring is locked");
    s = steps();
    s.database = nullptr;
    EXPECT_FALSE(QCoro::waitFor(eraseAllData(s)).isEmpty());
    EXPECT_TRUE(QFile::exists(marker));
    // The next start tries once more, and is done with it whatever the store says.
    fakes.secureStore->failWith.reset();
    EXPECT_TRUE(QCoro::waitFor(finishInterruptedErase(s)));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(fakes.secureStore->values.isEmpty());
    EXPECT_FALSE(QCoro::waitFor(finishInterruptedErase(s)));  // nothing to finish now
}

// A sync that waits for a silent server is ended, not waited for: the erase goes on at once.
TEST_F(EraseAllDataTest, ASyncWaitingForTheServerIsEndedNotWaitedFor) {
    SyncServer server;
    ASSERT_TRUE(server.listen());
    server.addAccount(QStringLiteral("owner@shop.test"), QStringLiteral("secret-pass"), QJsonObject{{"name", "Corner Shop"}});
    // Far longer than this test may take: only ending the request lets it finish in time.
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 600000}));
    auto& store = *fakes.secureStore;
    store.values.insert(CloudSyncService::customBaseUrlKey, server.baseUrl());
    auto sync = std::make_shared<CloudSyncService>(cells->read(databaseProvider), store, nullptr);
    ASSERT_TRUE(await(sync->login(QStringLiteral("owner@shop.test"), QStringLiteral("secret-pass")), 20000).success);
    server.script(QStringLiteral("/api/sync"), ScriptedReply::silence());
    QFuture<SyncResult> running = sync->syncNow();
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(QStringLiteral("/api/sync")).isEmpty(); }, 20000));

    auto s = steps();
    s.stopSync = [sync] { return sync->stop(); };
    QElapsedTimer clock;
    clock.start();
    const QStringList failures = QCoro::waitFor(eraseAllData(s));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_TRUE(running.isFinished());
    EXPECT_EQ(running.result(), SyncResult::failure(QStringLiteral("Sync failed: The request was stopped.")));
    EXPECT_FALSE(QFile::exists(dbFile));
    EXPECT_TRUE(store.values.isEmpty());
    // Nothing starts afterwards either.
    EXPECT_FALSE(await(sync->syncNow(), 5000).success);
    HttpOverrides::install(nullptr);
}

}  // namespace
}  // namespace kesto::testing
