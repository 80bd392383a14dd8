/*
 * Checks that the platform registry returns what was registered and throws for what was not, then
 * exercises the Qt preferences, directories and keychain classes on real files and environment
 * variables. The registry tests work on the fixture's fakes, while the later ones construct the Qt
 * classes directly and so bypass the registry. Files are expected under root(), which keeps them
 * apart from the user's own. The umask and the bus address belong to the whole process, so the
 * tests that change them put the old value back at the end.
 */
#include "core/platform/platform.h"
#include "core/platform/qt/qt_desktop_services.h"
#include "core/platform/qt/qt_preferences_store.h"
#include "core/platform/qt/qt_secure_store.h"
#include "kesto_test.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QSettings>
#include <stdexcept>
#include <sys/stat.h>

using namespace kesto;
using namespace kesto::testing;

namespace {

class PlatformTest : public KestoTest {};

TEST_F(PlatformTest, UnregisteredPluginIsAnErrorNamingIt) {
    // The fixture has already registered its fakes, so without this reset the lookup would
    // succeed.
    Platform::reset();
    try {
        Platform::secureStore();
        FAIL() << "expected logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "platform plugin not registered: secureStore");
    }
}

TEST_F(PlatformTest, FakesAreWhatTheRegistryHandsOut) {
    EXPECT_EQ(&Platform::secureStore(), fakes.secureStore.get());
    EXPECT_EQ(&Platform::directories(), fakes.directories.get());
    // Set through the fake and read back through the registry, which shows both reach the same
    // clock.
    fakes.clock->current = QDateTime(QDate(2030, 1, 2), QTime(3, 4));
    EXPECT_EQ(Platform::clock().now().date(), QDate(2030, 1, 2));
}

TEST_F(PlatformTest, PreferencesSurviveANewStoreObject) {
    {
        // The inner scope destroys this store before the next is built, so no member of it can
        // supply the values.
        QtPreferencesStore store;
        store.setValue("is_dark_mode", true);
        store.setValue("app_language", "ur");
    }
    QtPreferencesStore again;
    EXPECT_TRUE(again.boolean("is_dark_mode"));
    EXPECT_EQ(again.string("app_language"), "ur");
    again.remove("app_language");
    EXPECT_FALSE(again.contains("app_language"));
    QSettings probe(QSettings::IniFormat, QSettings::UserScope, "KestoTests", "preferences");
    EXPECT_TRUE(probe.fileName().startsWith(root())) << probe.fileName().toStdString();
}

// The preferences file is the user's alone, made so from the start and kept so through
// every save (QSettings writes a new file each time), also when an older build left it open.
TEST_F(PlatformTest, ThePreferencesFileIsTheOwnersAlone) {
    // Under 022 a file created with the usual 0666 ends up 0644, so a result of 0600 has to come
    // from the store itself.
    const mode_t saved = ::umask(022);
    auto modeOf = [](const QString& path) {
        struct stat info {};
        // A file that can't be examined yields 0, which never equals 0600.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    };
    const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(), "preferences").fileName();
    {
        QtPreferencesStore store;
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
        store.setValue("is_dark_mode", true);
        store.setValue("app_language", "ur");
        EXPECT_EQ(modeOf(file), 0600u);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    // Construction alone must tighten the mode, so it is checked before anything is saved.
    QtPreferencesStore again;
    EXPECT_EQ(modeOf(file), 0600u);
    again.setValue("invoice_template", "modern");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_TRUE(again.boolean("is_dark_mode"));
    ::umask(saved);
}

TEST_F(PlatformTest, DownloadsIsAvailableOnlyWhenItExistsAndIsWritable) {
    QtDirectories dirs;
    QFile userDirs(root() + "/config/user-dirs.dirs");
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    // QStandardPaths takes the download folder from this file on Linux.
    userDirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    userDirs.close();

    ASSERT_TRUE(QDir(root() + "/Downloads").removeRecursively());
    EXPECT_EQ(dirs.downloads(), std::nullopt);  // not there
    ASSERT_TRUE(QDir().mkpath(root() + "/Downloads"));
    EXPECT_EQ(dirs.downloads(), std::optional<QString>(root() + "/Downloads"));
    // Owner read and execute (0500) leave the folder present but not writable.
    QFile::setPermissions(root() + "/Downloads", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(root() + "/Downloads").isWritable()) GTEST_SKIP() << "running as a user that ignores permissions";
    EXPECT_EQ(dirs.downloads(), std::nullopt);
}

TEST_F(PlatformTest, KeychainWithoutSessionBusFailsInsteadOfHanging) {
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kesto-bus");
    QtSecureStore store(QStringLiteral("kesto.test.nobus"));
    EXPECT_THROW(await(store.read("app_pin"), 30000), SecureStoreError);
    // qgetenv gives an empty array for an unset variable too, hence the unset here.
    if (saved.isEmpty()) qunsetenv("DBUS_SESSION_BUS_ADDRESS"); else qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

}  // namespace
