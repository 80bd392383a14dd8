// The real keychain: QtKeychain over the Secret Service of a throwaway gnome-keyring.
#include "core/platform/qt/qt_secure_store.h"
#include "wait.h"

#include <QUuid>
#include <gtest/gtest.h>

using kesto::QtSecureStore;
using kesto::testing::await;

namespace {

class RealKeychain : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no D-Bus session bus: the real keychain cannot be reached here";
    }
    // A fresh service per run so leftovers of an earlier run can't make a test pass.
    QtSecureStore store{QStringLiteral("kesto.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

TEST_F(RealKeychain, WritesReadsAndDeletesAKey) {
    EXPECT_EQ(await(store.read("app_pin")), std::nullopt);
    await(store.write("app_pin", "1234"));
    EXPECT_EQ(await(store.read("app_pin")), std::optional<QString>("1234"));
    await(store.write("app_pin", "5678"));
    EXPECT_EQ(await(store.read("app_pin")), std::optional<QString>("5678"));
    await(store.remove("app_pin"));
    EXPECT_EQ(await(store.read("app_pin")), std::nullopt);
    await(store.remove("app_pin"));  // removing a missing key is not an error
}

TEST_F(RealKeychain, RemoveAllClearsEveryWrittenKey) {
    await(store.write("kesto_saved_accounts", "[]"));
    await(store.write("kesto_active_account_id", "c1"));
    await(store.removeAll());
    EXPECT_EQ(await(store.read("kesto_saved_accounts")), std::nullopt);
    EXPECT_EQ(await(store.read("kesto_active_account_id")), std::nullopt);
}

}  // namespace

#include "core/platform/secret_keys.h"
#include "features/settings/data/erase_all_data.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QSettings>

namespace {

// The index of written keys can be lost (a deleted config folder): erasing must still remove
// every secret the program writes, by name.
TEST_F(RealKeychain, EraseAllDataRemovesTheProgramsSecretsEvenWithoutTheIndex) {
    for (const QString& key : kesto::secretKeys::all()) await(store.write(key, "secret " + key));
    QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
              QStringLiteral("secure_store_index"))
        .clear();
    kesto::EraseSteps steps;
    steps.secrets = &store;
    const QStringList failures = QCoro::waitFor(kesto::eraseAllData(steps));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    for (const QString& key : kesto::secretKeys::all()) EXPECT_EQ(await(store.read(key)), std::nullopt) << key.toStdString();
}

}  // namespace
