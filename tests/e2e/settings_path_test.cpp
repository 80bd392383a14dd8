// What a user does in the settings: a backup to a file and a restore from it (the program ends
// and is started again), the interface in Arabic and back, a PIN that locks the program when
// its window goes away, and signing out and in again.
#include "program_fixture.h"

#include "features/auth/widgets/pin_dialog.h"
#include "fake_platform.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/color_button.h"

#include <QTemporaryDir>

namespace kesto::e2e {
namespace {

class SettingsPathTest : public ProgramTest {
protected:
    explicit SettingsPathTest(const char* shots) : ProgramTest(QLatin1String(shots)) {}

    // Inventory > add: a product with just a name and prices.
    void addProduct(const QString& name) {
        openFromSidebar("inventory", QStringLiteral("/inventory"));
        click(shown<QWidget>(QStringLiteral("addItemButton")));
        ASSERT_TRUE(waitFor(QStringLiteral("/inventory/create")));
        QWidget* form = router().currentPage();
        const struct {
            const char* field;
            QString text;
        } fields[] = {{"nameField", name}, {"salePriceField", QStringLiteral("99")}, {"purchasePriceField", QStringLiteral("60")}};
        for (const auto& f : fields) {
            auto* field = form->findChild<QWidget*>(QLatin1String(f.field));
            ASSERT_NE(field, nullptr) << f.field;
            type(field->findChild<QLineEdit*>(), f.text);
        }
        click(form->findChild<QWidget*>(QStringLiteral("saveItemButton")));
        ASSERT_TRUE(waitFor(QStringLiteral("/inventory"))) << router().currentLocation().toStdString();
        ASSERT_TRUE(listFinds(name));
    }
    // The modal PIN entry, once it is up.
    PinDialog* pinDialog() {
        PinDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<PinDialog*>(top); d && d->isVisible() && d->entered().isEmpty()) found = d;
            return found != nullptr;
        }, kLongWait);
        return found;
    }
    ConfirmDialog* confirmDialog() {
        ConfirmDialog* box = nullptr;
        waitUntil([&] { return (box = ConfirmDialog::of(router().currentPage())) != nullptr; }, kLongWait);
        return box;
    }
};

class BackupPathTest : public SettingsPathTest {
protected:
    BackupPathTest() : SettingsPathTest("backup") {}
};

class LanguagePathTest : public SettingsPathTest {
protected:
    LanguagePathTest() : SettingsPathTest("language") {}
};

class LockPathTest : public SettingsPathTest {
protected:
    LockPathTest() : SettingsPathTest("lock") {}
};

TEST_F(BackupPathTest, ABackupRestoredAfterAChangeTakesTheChangeAway) {
    logIn();
    // The file dialogs answer with a file in this folder; the restore's end of the program is
    // caught, and the program is then started again as the user would.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto dialogs = std::make_shared<testing::FakeFileDialogs>();
    auto exits = std::make_shared<testing::FakeProcessExit>();
    Platform::setFileDialogs(dialogs);
    Platform::setProcessExit(exits);
    const QString backup = folder.filePath(QStringLiteral("shop-backup"));
    dialogs->answers.push_back(backup);

    openSettingsTile("data_backup_restore", QStringLiteral("/settings/backup"));
    shot("backup_screen");
    click(shown<QWidget>(QStringLiteral("exportBackup")));
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(tx("backup_saved")); }, kLongWait));
    ASSERT_TRUE(QFile::exists(backup + QStringLiteral(".kesto")));
    shot("backup_saved");

    const QString probe = QStringLiteral("Saffron Tin 10g");
    ASSERT_NO_FATAL_FAILURE(addProduct(probe));
    shot("changed_after_backup");

    dialogs->answers.push_back(backup + QStringLiteral(".kesto"));
    openSettingsTile("data_backup_restore", QStringLiteral("/settings/backup"));
    click(shown<QWidget>(QStringLiteral("importBackup")));
    ConfirmDialog* box = confirmDialog();
    ASSERT_NE(box, nullptr);
    shot("restore_question");
    click(box->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return !exits->codes.isEmpty(); }, kLongWait)) << "the restore did not end the program";
    EXPECT_EQ(exits->codes, QList<int>{0});

    // Started again: the restored books, still signed in, without the product added after the backup.
    stop();
    start(false);
    ASSERT_TRUE(waitFor(QStringLiteral("/dashboard"))) << router().currentLocation().toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Al-Noor General Store")); }, kLongWait));
    shot("started_again");
    openFromSidebar("inventory", QStringLiteral("/inventory"));
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Basmati Rice 5 kg")); }, kLongWait));
    shot("restored_inventory");
    // Searched for by name, as the user would look for it: the list empties of the demo goods
    // (the search ran), and the product is not among what is left.
    QLineEdit* search = nullptr;
    for (QLineEdit* e : router().currentPage()->findChildren<QLineEdit*>())
        if (e->isVisible() && !search) search = e;
    type(search, QStringLiteral("Saffron"));
    ASSERT_TRUE(waitUntil([&] { return !windowShowsText(QStringLiteral("Basmati Rice 5 kg")); }, kLongWait));
    EXPECT_FALSE(windowShowsText(probe)) << "the change made after the backup is still there";
    shot("restored_search");
}

TEST_F(LanguagePathTest, TheInterfaceSwitchesToArabicAndBack) {
    logIn();
    openSettingsTile("preferences", QStringLiteral("/settings/preferences"));
    click(shown<QWidget>(QStringLiteral("languageTile")));
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(QStringLiteral("language_Arabic")) != nullptr; }, kLongWait));
    shot("language_picker");
    click(shown<QWidget>(QStringLiteral("language_Arabic")));
    ASSERT_TRUE(waitUntil([&] { return AppLocalization::instance().language() == QStringLiteral("ar"); }, kLongWait));
    EXPECT_TRUE(isRTL());
    ASSERT_TRUE(waitUntil([&] { return !shown<QWidget>(QStringLiteral("language_English")); }, kLongWait));
    shot("preferences_arabic");
    // The sidebar and the screens now read in Arabic.
    const QString dashboard = tx("dashboard");
    EXPECT_NE(dashboard, QStringLiteral("Dashboard"));
    openFromSidebar("dashboard", QStringLiteral("/dashboard"));
    EXPECT_TRUE(waitUntil([&] { return windowShowsText(dashboard); }, kLongWait));
    shot("dashboard_arabic");
    openFromSidebar("invoices", QStringLiteral("/invoices"));
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(tx("invoices")); }, kLongWait));
    shot("invoices_arabic");

    openSettingsTile("preferences", QStringLiteral("/settings/preferences"));
    click(shown<QWidget>(QStringLiteral("languageTile")));
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(QStringLiteral("language_English")) != nullptr; }, kLongWait));
    click(shown<QWidget>(QStringLiteral("language_English")));
    ASSERT_TRUE(waitUntil([&] { return AppLocalization::instance().language() == QStringLiteral("en"); }, kLongWait));
    EXPECT_FALSE(isRTL());
    openFromSidebar("dashboard", QStringLiteral("/dashboard"));
    EXPECT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Dashboard")); }, kLongWait));
    shot("dashboard_english_again");
}

TEST_F(LockPathTest, APinLocksTheProgramWhenItsWindowGoesAndUnlocksItThenSignOutAndInAgain) {
    logIn();
    const QString pin = QStringLiteral("2468");
    openSettingsTile("security", QStringLiteral("/settings/security"));
    shot("security");
    click(shown<QWidget>(QStringLiteral("appLockSwitch")));
    PinDialog* first = pinDialog();
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first, pin);
    PinDialog* second = pinDialog();
    ASSERT_NE(second, nullptr);
    QTest::keyClicks(second, pin);
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(tx("pin_set_success")); }, kLongWait));
    shot("pin_set");
    leaveWithEscape(QStringLiteral("/settings"));

    // The window goes to the background and comes back: the lock is over the settings.
    window->hide();
    ASSERT_TRUE(waitFor(QStringLiteral("/unlock"))) << router().currentLocation().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    shot("locked");
    QWidget* lock = router().currentPage();
    QTest::keyClicks(lock, QStringLiteral("1357"));
    ASSERT_TRUE(waitUntil([&] {
        auto* message = lock->findChild<QLabel*>(QStringLiteral("unlockMessage"));
        return message && message->isVisible() && !message->text().isEmpty();
    }, kLongWait));
    EXPECT_EQ(router().currentPath(), QStringLiteral("/unlock"));
    shot("wrong_pin");
    QTest::keyClicks(lock, pin);
    ASSERT_TRUE(waitFor(QStringLiteral("/settings"))) << router().currentLocation().toStdString();
    shot("unlocked");

    click(shown<QWidget>(QStringLiteral("SignOutButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/desktop-login"))) << router().currentLocation().toStdString();
    shot("signed_out");
    logIn();
    shot("logged_in_again");
}

}  // namespace
}  // namespace kesto::e2e
