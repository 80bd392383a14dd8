// An erase killed (SIGKILL) at each of its steps, then the program started again: the start
// finishes the erase before it routes, so no secret, no preference and none of the old books
// are left. The erase runs in a child process (this test program again, filtered to the child
// case); the keychain and the preferences are files there, so they outlive the kill as the
// real ones do.
#include "core/database/app_database.h"
#include "core/database/database_path.h"
#include "core/platform/platform.h"
#include "core/platform/secret_keys.h"
#include "core/services/backup_service.h"
#include "core/services/notification_service.h"
#include "features/settings/data/erase_all_data.h"
#include "features/splash/data/startup_routing.h"
#include "fake_platform.h"
#include "wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace kesto::testing {
namespace {

// Each removal (and the clearing of the preferences) is one step; once armed, the step with
// this number kills the process before it happens.
struct KillSwitch {
    int at = -1;
    int steps = 0;
    void step() {
        if (at >= 0 && ++steps == at) ::kill(::getpid(), SIGKILL);
    }
};

class DiskSecureStore : public SecureStore {
public:
    DiskSecureStore(QString path, KillSwitch* kill = nullptr) : m_path(std::move(path)), m_kill(kill) {}
    QFuture<std::optional<QString>> read(const QString& key) override {
        const QJsonObject all = load();
        if (!all.contains(key)) return QtFuture::makeReadyFuture(std::optional<QString>());
        return QtFuture::makeReadyFuture(std::optional<QString>(all.value(key).toString()));
    }
    QFuture<void> write(const QString& key, const QString& value) override {
        QJsonObject all = load();
        all.insert(key, value);
        save(all);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> remove(const QString& key) override {
        if (m_kill) m_kill->step();
        QJsonObject all = load();
        all.remove(key);
        save(all);
        return QtFuture::makeReadyFuture();
    }
    // Like the real store after its index of written keys was lost: it knows of nothing.
    QFuture<void> removeAll() override {
        if (m_kill) m_kill->step();
        return QtFuture::makeReadyFuture();
    }
    QStringList keys() const { return load().keys(); }

private:
    QJsonObject load() const {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    void save(const QJsonObject& all) {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(QJsonDocument(all).toJson());
        file.commit();
    }
    QString m_path;
    KillSwitch* m_kill;
};

class DiskPreferences : public PreferencesStore {
public:
    DiskPreferences(const QString& path, KillSwitch* kill = nullptr) : m_settings(path, QSettings::IniFormat), m_kill(kill) {}
    QVariant value(const QString& key, const QVariant& fallback) const override { return m_settings.value(key, fallback); }
    void setValue(const QString& key, const QVariant& value) override {
        m_settings.setValue(key, value);
        m_settings.sync();
    }
    bool contains(const QString& key) const override { return m_settings.contains(key); }
    void remove(const QString& key) override { m_settings.remove(key); }
    void clear() override {
        if (m_kill) m_kill->step();
        m_settings.clear();
        m_settings.sync();
    }
    QStringList keys() const { return m_settings.allKeys(); }

private:
    mutable QSettings m_settings;
    KillSwitch* m_kill;
};

QString keychainOf(const QString& root) { return root + QStringLiteral("/keychain.json"); }
QString preferencesOf(const QString& root) { return root + QStringLiteral("/preferences.ini"); }

constexpr char kRootVariable[] = "KESTO_ERASE_CHILD_ROOT";
constexpr char kKillVariable[] = "KESTO_ERASE_KILL_AT";
constexpr int kStopStep = 1;  // the sync being stopped; then one step per secret, the rest, the preferences
const int kLastStep = kStopStep + int(secretKeys::all().size()) + 2;

// The child: erases the device its parent laid out, until the kill switch ends it.
TEST(EraseKillChild, ErasesUntilKilled) {
    const QString root = qEnvironmentVariable(kRootVariable);
    if (root.isEmpty()) GTEST_SKIP() << "run by EraseKillTest only";
    FakePlatform fakes = installFakePlatform(root);
    KillSwitch kill;
    auto store = std::make_shared<DiskSecureStore>(keychainOf(root), &kill);
    DiskPreferences preferences(preferencesOf(root), &kill);
    Platform::setSecureStore(store);
    auto db = std::make_shared<AppDatabase>();
    await(db->run([](Connection&) {}));
    kill.at = qEnvironmentVariableIntValue(kKillVariable);

    EraseSteps steps;
    steps.database = db;
    steps.preferences = &preferences;
    steps.secrets = store.get();
    steps.stopSync = [&kill] {
        kill.step();
        return QtFuture::makeReadyFuture();
    };
    steps.databaseFile = [] { return BackupService::getDbFile(); };
    const QStringList failures = QCoro::waitFor(eraseAllData(steps));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    Platform::reset();
}

class EraseKillTest : public ::testing::Test {
protected:
    // A device with a business, its books, every secret and some preferences.
    void layOut(const QString& root) {
        Platform::reset();
        FakePlatform fakes = installFakePlatform(root);
        auto db = std::make_shared<AppDatabase>();
        await(db->run([db](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = "c1", .name = "Corner Shop", .createdAt = "2026-01-01T09:00:00"}));
        }));
        await(db->close());
        DiskSecureStore store(keychainOf(root));
        for (const QString& key : secretKeys::all()) await(store.write(key, "secret of " + key));
        DiskPreferences preferences(preferencesOf(root));
        preferences.setValue(QStringLiteral("app_language"), QStringLiteral("Arabic"));
        preferences.setValue(QStringLiteral("is_dark_mode"), true);
        Platform::reset();
    }

    // The program started again on that device: where the start goes.
    QString startAgain(const QString& root) {
        Platform::reset();
        FakePlatform fakes = installFakePlatform(root);
        auto store = std::make_shared<DiskSecureStore>(keychainOf(root));
        DiskPreferences preferences(preferencesOf(root));
        Platform::setSecureStore(store);
        NotificationService notifications;
        notifications.initialize();
        QString routed;
        {
            CellContainer cells({sharedPreferencesProvider.overrideWithValue(&preferences),
                                 notificationServiceProvider.overrideWithValue(&notifications)});
            StartupNavigation nav;
            nav.delayMs = 0;
            nav.mounted = [] { return true; };
            nav.go = [&routed](const QString& location, const QVariant&) { routed = location; };
            nav.backgroundSync = [] { return QtFuture::makeReadyFuture(SyncResult::failure(QStringLiteral("offline"))); };
            QCoro::waitFor(checkRouting(cells, nav));
            // Whatever the start found of the books.
            companies = await(cells.read(databaseProvider)->run([&cells](Connection& c) {
                return int(Select(cells.read(databaseProvider)->companies()).get(c).size());
            }));
            secretsLeft = store->keys();
            preferencesLeft = preferences.keys();
            auto db = cells.read(databaseProvider);
            await(db->close());
        }
        Platform::reset();
        return routed;
    }

    int companies = -1;
    QStringList secretsLeft, preferencesLeft;
};

TEST_F(EraseKillTest, AKilledEraseIsFinishedByTheNextStart) {
    for (int at = kStopStep; at <= kLastStep + 1; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at));
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        layOut(root.path());
        const QString dbFile = root.path() + QStringLiteral("/Documents/") + QString::fromLatin1(databaseFileName);
        ASSERT_TRUE(QFile::exists(dbFile));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRootVariable), root.path());
        env.insert(QString::fromLatin1(kKillVariable), QString::number(at));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EraseKillChild.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        // Every step up to the last kills; one past it lets the erase end by itself.
        EXPECT_EQ(killed, at <= kLastStep) << child.readAll().toStdString();
        if (killed) {
            EXPECT_TRUE(QFile::exists(eraseMarkerFor(dbFile)));  // said before anything went
        } else {
            EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        }

        EXPECT_EQ(startAgain(root.path()), QStringLiteral("/desktop-login"));
        EXPECT_EQ(companies, 0) << "the old books are still there";
        EXPECT_TRUE(secretsLeft.isEmpty()) << secretsLeft.join(", ").toStdString();
        EXPECT_TRUE(preferencesLeft.isEmpty()) << preferencesLeft.join(", ").toStdString();
        EXPECT_FALSE(QFile::exists(eraseMarkerFor(dbFile)));
        for (const char* suffix : {"-wal", "-journal"})
            EXPECT_FALSE(QFile::exists(dbFile + QLatin1String(suffix))) << suffix;
    }
}

}  // namespace
}  // namespace kesto::testing
