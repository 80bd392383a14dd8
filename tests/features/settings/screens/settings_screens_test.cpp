// The settings hub, its pages and the account switcher, driven through the real router.
#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/services/backup_service.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/account_switcher_sheet.h"
#include "shared/widgets/blocking_dialog.h"
#include "features/auth/widgets/add_business_sheet.h"
#include "features/settings/screens/account_deletion_screen.h"
#include "features/settings/screens/business_profile_screen.h"
#include "features/settings/screens/currency_format_screen.h"
#include "features/settings/screens/preferences_screen.h"
#include "features/settings/screens/privacy_policy_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/terms_of_service_screen.h"
#include "features/settings/widgets/profile_header.h"
#include "features/settings/widgets/settings_tile.h"
#include "screen_test.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/form_screen.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/toggle_switch.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace kesto::testing {
namespace {

// Fails to make one business active, as a keychain that refuses one write would.
class RefusingStore : public FakeSecureStore {
public:
    // Refuses a single combination of key and value and passes everything else to the fake store.
    // The returned future is already finished with the exception, so write itself does not throw:
    // the caller meets the error when it takes the result, as with a failure that arrives later.
    QFuture<void> write(const QString& key, const QString& value) override {
        if (key == AccountService::activeAccountIdKey && value == refuse) {
            QPromise<void> p;
            p.start();
            p.setException(std::make_exception_ptr(SecureStoreError(5, "The keychain refused the write")));
            p.finish();
            return p.future();
        }
        return FakeSecureStore::write(key, value);
    }
    // The company id whose activation fails. Left unset it matches only an empty value, since Qt
    // compares a null and an empty string as equal.
    QString refuse;
};

class SettingsScreensTest : public ScreenTest {
protected:
    // The container carrying the notification service takes over from the base class's before the
    // two companies are added. c2 is a row in the database at this point, but not yet a saved
    // business.
    void SetUp() override {
        ScreenTest::SetUp();
        notifications = std::make_unique<NotificationService>();
        notifications->initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(notifications.get())});
        addCompany();
        addSecondCompany();
    }
    // Adds the company row only. The header and the switcher count saved accounts, so c2 appears
    // there after save("c2", ...).
    void addSecondCompany() {
        auto d = db();
        await(d->run([d](Connection& c) {
            c.insert(d->companies(), CompaniesCompanion::insert({.id = "c2", .name = "Blue Harbour Pharmacy", .baseCurrency = "PKR",
                                                                 .createdAt = "2026-01-02T09:00:00"}));
        }));
    }
    // Saves a business through the account service, then writes the active id into the store
    // directly. Saving c2 makes c1 the active one; for another id that same id stays active, so
    // save("c3", ...) leaves c3 there.
    void save(const QString& companyId, const QString& name, qint64 used, const QString& email = "owner@shop.pk") {
        AccountProfile p;
        p.userId = companyId;
        p.companyId = companyId;
        p.displayName = name;
        p.email = email;
        p.lastUsedTimestamp = used;
        await(cells->read(accountServiceProvider)->addAccount(p));
        // addAccount makes it active; the fixture's company stays the active one.
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, companyId == "c2" ? "c1" : companyId);
        // The active id was changed behind the provider's back, so the saved accounts are read
        // again.
        await(cells->notifier(savedAccountsProvider).refresh());
    }
    // The tiles may arrive after the page itself, so the hub is handed out only once it has some;
    // the short pause lets the layout finish before a test clicks by position.
    SettingsScreen* openHub() {
        auto* hub = open<SettingsScreen>("/settings");
        EXPECT_TRUE(waitUntil([&] { return hub && !hub->tiles().isEmpty(); }));
        settle(100);
        return hub;
    }
    // A failed ASSERT leaves only this helper and not the test that called it, so the title is
    // printed to show which tile was missing.
    void clickTile(SettingsScreen* hub, const QString& title) {
        SettingsTile* tile = hub->tile(title);
        ASSERT_NE(tile, nullptr) << title.toStdString();
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    // Returns null when no question opens in time, so callers assert on the result before using
    // it.
    ConfirmDialog* dialog() {
        ConfirmDialog* found = nullptr;
        waitUntil([&] { return (found = ConfirmDialog::of(router().view())) != nullptr; });
        return found;
    }
    template <typename T>
    T* shown() {
        // The search starts at the window and not at the page, which also finds sheets laid over
        // the router's view. Hidden ones are passed over, and of several visible ones the last
        // wins.
        T* found = nullptr;
        waitUntil([&] {
            for (T* w : router().view()->window()->findChildren<T*>())
                if (w->isVisible()) found = w;
            return found != nullptr;
        });
        return found;
    }
    // The container was given a raw pointer to the service, so the service must outlive whatever
    // the base class takes down.
    void TearDown() override {
        ScreenTest::TearDown();
        notifications.reset();
    }
    std::unique_ptr<NotificationService> notifications;
    // The add-business form of a saved business whose owner has a cloud e-mail.
    AddBusinessSheet* openAddBusinessForm() {
        // The form opens only for an owner with a cloud e-mail, so the address is put both on the
        // saved account and under the key in the secure store.
        // WithoutAnOwnerEmailTheFormDoesNotOpen leaves both out.
        save("c1", "Green Valley Traders", 2, "owner@shop.pk");
        fakes.secureStore->values.insert("kesto_cloud_user_email", "owner@shop.pk");
        openHub();
        AddBusinessSheet::showFor(router().currentPage(), *cells);
        return shown<AddBusinessSheet>();
    }
    // What the window shows where the widget is, its parents' backgrounds included.
    static QImage onScreen(QWidget* w) {
        return w->window()->grab(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())).toImage();
    }
    // A missing key gives an empty string wrapped in the optional, so the result always holds a
    // value.
    std::optional<QString> activeId() { return fakes.secureStore->values.value(AccountService::activeAccountIdKey); }
    // Empty while the company is loading, after an error and when there is none, so callers wait
    // for an id instead of reading it once.
    QString currentCompanyId() {
        const auto v = cells->read(currentCompanyProvider);
        return v.hasValue() && v.value() ? v.value()->id() : QString();
    }
};

TEST_F(SettingsScreensTest, TilesPushTheirPagesAndBackReturnsToTheHub) {
    save("c1", "Green Valley Traders", 2);
    const struct {
        const char* title;
        const char* location;
    } cases[] = {
        {"Business Profile", "/settings/profile"},   {"Preferences", "/settings/preferences"},
        {"Currency Format", "/settings/currency"},   {"Tax Rates", "/settings/tax-rates"},
        {"Security", "/settings/security"},          {"Data Backup & Restore", "/settings/backup"},
        {"Cloud Sync & Multi-Device", "/settings/sync"}, {"Privacy Policy", "/settings/privacy-policy"},
        {"Terms of Service", "/settings/terms"},      {"Account & Data Deletion", "/settings/delete-account"},
    };
    // The hub is opened afresh for each tile, because the previous click has left it.
    for (const auto& c : cases) {
        SettingsScreen* hub = openHub();
        clickTile(hub, QString::fromUtf8(c.title));
        EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == c.location; })) << c.title;
        // canPop tells a push from a plain change of route: the location alone would be right in
        // both cases, but only a push leaves the hub to go back to.
        EXPECT_TRUE(router().canPop()) << c.title;
    }
    // Escape on a pushed read-only page goes back to the hub.
    SettingsScreen* hub = openHub();
    clickTile(hub, "Terms of Service");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings/terms"; }));
    QTest::keyClick(router().currentPage(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings"; }));
}

TEST_F(SettingsScreensTest, TheHeaderFollowsTheNumberOfSavedBusinesses) {
    save("c1", "Green Valley Traders", 2);
    SettingsScreen* hub = openHub();
    ProfileHeader* header = hub->profileHeader();
    EXPECT_EQ(header->nameLabel()->fullText(), "Green Valley Traders");
    EXPECT_EQ(header->emailLabel()->fullText(), "Administrator");  // no e-mail stored
    EXPECT_FALSE(header->accountsChip()->isVisible());
    EXPECT_EQ(header->avatar()->toolTip(), "Edit Business Profile");
    // With one saved business the avatar leads to its profile; with two, further down, the same
    // click opens the switcher.
    QTest::mouseClick(header->avatar(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings/profile"; }));

    save("c2", "Blue Harbour Pharmacy", 1);
    // The click above left the hub, so both the page and its header are fetched again instead of
    // reusing the old pointers.
    hub = openHub();
    // The page can be there before the list of accounts has reached its header.
    ASSERT_TRUE(waitUntil([&] { return hub->profileHeader()->savedCount() == 2; }));
    EXPECT_TRUE(hub->profileHeader()->accountsChip()->isVisible());
    EXPECT_EQ(hub->profileHeader()->avatar()->toolTip(), "Switch Account");
    QTest::mouseClick(hub->profileHeader()->avatar(), Qt::LeftButton);
    AccountSwitcherSheet* sheet = shown<AccountSwitcherSheet>();
    ASSERT_NE(sheet, nullptr);
    // Two saved out of a limit of three. The company rows are not what is counted.
    EXPECT_EQ(sheet->countBadge()->text(), "2/3");
    EXPECT_EQ(sheet->tiles().size(), 2);
}

TEST_F(SettingsScreensTest, AddingAFourthBusinessIsRefusedWithTheLimitMessage) {
    save("c1", "Green Valley Traders", 3);
    save("c2", "Blue Harbour Pharmacy", 2);
    // c3 has no row in the companies table; the limit looks at saved accounts alone.
    save("c3", "Third Shop", 1);
    SettingsScreen* hub = openHub();
    clearSnacks();
    QTest::mouseClick(hub->profileHeader()->addButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil(
        [&] { return snack() == "Business limit reached (3/3). Multi-business supports up to 3 businesses."; }));
    // The refusal must not navigate anywhere: the hub stays where it was.
    EXPECT_EQ(router().currentLocation(), "/settings");
}

// At 3 of 3 every way to add a business stays in view and answers with the limit, in Arabic as
// in English: the switcher's button keeps its sheet open and opens no form.
TEST_F(SettingsScreensTest, AtThreeOfThreeTheSwitcherAnswersWithTheLimit) {
    save("c1", "Green Valley Traders", 3);
    save("c2", "Blue Harbour Pharmacy", 2);
    save("c3", "Third Shop", 1);
    fakes.secureStore->values.insert("kesto_cloud_user_email", "owner@shop.pk");
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        setLook(false, language);
        // The English round ends with its sheet still open, as asserted below. Without this the
        // Arabic round could find that old sheet and test it again.
        for (BottomSheet* old : router().view()->window()->findChildren<BottomSheet*>()) old->dismiss();
        SettingsScreen* hub = openHub();
        clearSnacks();
        QTest::mouseClick(hub->profileHeader()->avatar(), Qt::LeftButton);
        AccountSwitcherSheet* sheet = shown<AccountSwitcherSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->countBadge()->text(), "3/3");
        QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
        // The wording differs from the one the hub's add button gives, and the English text is
        // expected in both rounds.
        EXPECT_TRUE(waitUntil(
            [&] { return snack() == "Account limit reached (3/3). Maximum 3 business accounts allowed per email."; }));
        // Leaves time for a form to open by mistake before its absence is checked.
        settle(100);
        EXPECT_TRUE(sheet->isVisible());
        for (AddBusinessSheet* form : router().view()->window()->findChildren<AddBusinessSheet*>())
            EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(router().currentLocation(), "/settings");
    }
}

TEST_F(SettingsScreensTest, SwitchingBetweenTwoBusinessesAndBack) {
    save("c1", "Green Valley Traders", 2);
    save("c2", "Blue Harbour Pharmacy", 1);
    // The second round starts from the state the first one left, so it is the way back from c2 to
    // c1.
    for (const auto& [target, name] : {std::pair<QString, QString>{"c2", "Blue Harbour Pharmacy"}, {"c1", "Green Valley Traders"}}) {
        openHub();
        // Makes sure the target is not the current business yet; otherwise the last check of the
        // round could pass without any switch.
        ASSERT_TRUE(waitUntil([&] { return currentCompanyId() != target; }));
        AccountSwitcherSheet* sheet = AccountSwitcherSheet::show(router().currentPage(), *cells);
        QWidget* tile = sheet->findChild<QWidget*>("accountTile_" + target);
        ASSERT_NE(tile, nullptr);
        clearSnacks();
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard"; }));
        EXPECT_TRUE(waitUntil([&] { return snack() == "Switched to " + name; }));
        // The stored id and the current company are checked separately: the first decides what the
        // next start opens, the second what the running program shows.
        EXPECT_EQ(activeId(), target);
        EXPECT_TRUE(waitUntil([&] { return currentCompanyId() == target; }));
    }
}

TEST_F(SettingsScreensTest, AFailedSwitchRevertsToThePreviousBusiness) {
    auto store = std::make_shared<RefusingStore>();
    // The values are copied before the new store takes over, so nothing set up so far is lost.
    // Both fakes and Platform must then point to the same object, or the test would look into one
    // store while the program writes to another.
    store->values = fakes.secureStore->values;
    fakes.secureStore = store;
    Platform::setSecureStore(store);
    save("c1", "Green Valley Traders", 2);
    save("c2", "Blue Harbour Pharmacy", 1);
    // Set only after save: saving c2 writes it as the active id for a moment, and that write would
    // already be refused.
    store->refuse = "c2";
    store->values.insert(AccountService::activeAccountIdKey, "c1");
    openHub();
    AccountSwitcherSheet* sheet = AccountSwitcherSheet::show(router().currentPage(), *cells);
    ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QWidget*>("accountTile_c2") != nullptr; }));
    clearSnacks();
    QTest::mouseClick(sheet->findChild<QWidget*>("accountTile_c2"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return snack() == "Failed to switch business. Reverted to previous account."; }));
    // The refused write must not leave the id empty or half changed: c1 is still the active
    // business.
    EXPECT_EQ(store->values.value(AccountService::activeAccountIdKey), "c1");
    EXPECT_EQ(router().currentLocation(), "/settings");
    EXPECT_TRUE(sheet->isVisible());  // the sheet stays open for another try
    // The dialog that blocks the window during a switch has to close on failure too, or the sheet
    // beneath it could not be used.
    for (BlockingDialog* d : router().view()->window()->findChildren<BlockingDialog*>()) EXPECT_FALSE(d->isVisible());
}

TEST_F(SettingsScreensTest, TheAddBusinessFormChecksTrimmedInput) {
    AddBusinessSheet* form = openAddBusinessForm();
    ASSERT_NE(form, nullptr);
    // One field is wrong per row. Three spaces are an empty name once trimmed, and "  1234567  "
    // is 11 characters as typed but 7 trimmed, one short of the required 8.
    const struct {
        const char* name;
        const char* password;
        const char* error;
    } cases[] = {
        {"   ", "long enough", "Please enter a business name."},
        {"Branch 2", "  1234567  ", "Password must be at least 8 characters."},
    };
    for (const auto& c : cases) {
        form->nameField()->setText(c.name);
        form->passwordField()->setText(c.password);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return form->errorText() == c.error; })) << form->errorText().toStdString();
        // A refused form must not stay in its loading state, or the next row could not be
        // submitted.
        EXPECT_FALSE(form->isLoading());
    }
}

TEST_F(SettingsScreensTest, WithoutAnOwnerEmailTheFormDoesNotOpen) {
    // The account is saved without an address, and no cloud e-mail is put into the store either,
    // so neither place can supply one.
    save("c1", "Green Valley Traders", 2, "");
    openHub();
    clearSnacks();
    AddBusinessSheet::showFor(router().currentPage(), *cells);
    EXPECT_TRUE(waitUntil(
        [&] { return snack() == "Please enable cloud sync on your primary shop first in Settings → Cloud Sync."; }));
    // Hidden forms would be found as well, so this shows that none was created and not merely that
    // none is visible.
    EXPECT_EQ(router().view()->window()->findChild<AddBusinessSheet*>(), nullptr);
}

TEST_F(SettingsScreensTest, PreferencesSwitchTheThemeAndTheLanguageLive) {
    auto* page = open<PreferencesScreen>("/settings/preferences");
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->darkSwitch(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return cells->read(themeModeProvider); }));
    EXPECT_TRUE(page->darkSwitch()->isOn());
    // The switch must reach the stored preferences as well as the running theme, or the choice
    // would be lost at the next start.
    EXPECT_EQ(fakes.preferences->values.value("is_dark_mode"), QVariant(true));
    QTest::mouseClick(page->pushSwitch(), Qt::LeftButton);
    EXPECT_TRUE(page->pushSwitch()->isOn());

    page->showLanguagePicker();
    // The tiles are named after the language in English, "language_Arabic", while AppLocalization
    // works with the code "ar".
    auto* arabic = router().view()->window()->findChild<SettingsTile*>("language_Arabic");
    ASSERT_NE(arabic, nullptr);
    QTest::mouseClick(arabic, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return AppLocalization::instance().language() == "ar"; }));
    // The provider holds the name and the localization the code; both have to change together.
    EXPECT_EQ(cells->read(languageProvider), "Arabic");
    // The page opened in the previous language and was not reopened, so the new title proves that
    // it is translated in place.
    EXPECT_EQ(page->languageTile()->title(), tx("language"));
    EXPECT_EQ(page->layoutDirection(), Qt::RightToLeft);
    // Undoes the dark theme switched on above before the test ends.
    cells->notifier(themeModeProvider).toggle(false);
}

TEST_F(SettingsScreensTest, CurrencyKeepsAStoredCodeOutsideTheListAndSavesTheChoice) {
    auto d = db();
    await(d->run([d](Connection& c) {
        // Written straight to the database, because the form's own list would not offer this code.
        // Only the currency of c1 is set.
        c.update(d->companies(), CompaniesCompanion{.baseCurrency = QStringLiteral("CHF")}, d->companies().id().equals("c1"));
    }));
    // The hub is entered first, so that the page has somewhere to return to after saving.
    router().go("/settings");
    auto* page = open<CurrencyFormatScreen>("/settings/currency", true);
    ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    EXPECT_EQ(page->selectedCode(), "CHF");
    EXPECT_EQ(page->currencyField()->count(), 9);
    page->currencyField()->setCurrentData("EUR");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == "/settings"; }));
    // Read back from the database and not from the field, which would show EUR even if nothing had
    // been saved.
    EXPECT_EQ(await(d->get(Select(d->companies()).where(d->companies().id().equals("c1")))).first().baseCurrency(), "EUR");
}

TEST_F(SettingsScreensTest, ProfileSaveWritesTheFormAndStaysOpen) {
    auto d = db();
    // Remembered before the page opens, to prove at the end that saving did not replace it with
    // whatever the country field offers.
    const QString storedCountry = await(d->get(Select(d->companies()).where(d->companies().id().equals("c1")))).first().country();
    auto* page = open<BusinessProfileScreen>("/settings/profile");
    ASSERT_TRUE(waitUntil([&] { return page->isLoaded(); }));
    EXPECT_EQ(page->nameField()->text(), "Green Valley Traders");
    // Selects the stored name so that typing replaces it; otherwise the keys would be added to the
    // existing text.
    page->nameField()->lineEdit()->selectAll();
    QTest::keyClicks(page->nameField()->lineEdit(), "Green Valley Wholesale");
    QTest::keyClicks(page->ownerField()->lineEdit(), "Amina Khan");
    clearSnacks();
    QTest::mouseClick(page->checkButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return snack() == "Profile updated successfully"; }));
    // Unlike the currency page, which returns to the hub, the profile stays open after saving.
    EXPECT_EQ(router().currentLocation(), "/settings/profile");
    const Company c = await(d->get(Select(d->companies()).where(d->companies().id().equals("c1")))).first();
    EXPECT_EQ(c.name(), "Green Valley Wholesale");
    EXPECT_EQ(c.ownerName(), std::optional<QString>("Amina Khan"));
    EXPECT_EQ(c.country(), storedCountry);  // untouched choice: kept as stored
}

// Both business forms show the state of the business they edit: a spinner while it is read,
// the error when it cannot be, "no business" when there is none; never an empty form.
TEST_F(SettingsScreensTest, ProfileAndCurrencyShowLoadingErrorAndNoBusiness) {
    // The three ways the stream of the current company can start: silent, with an error, or with
    // the news that there is none.
    enum class Feed { Nothing, Error, NoCompany };
    for (const Feed feed : {Feed::Nothing, Feed::Error, Feed::NoCompany}) {
        for (const char* location : {"/settings/profile", "/settings/currency"}) {
            SCOPED_TRACE(location);
            // A new container per page, because the override of currentCompanyProvider is fixed
            // when the container is built.
            cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
                sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
                notificationServiceProvider.overrideWithValue(notifications.get()),
                currentCompanyProvider.overrideWith([feed](CellRef, StreamSink<std::optional<Company>> sink) {
                    // For Feed::Nothing neither condition holds: the sink stays silent and the
                    // page has to keep waiting.
                    if (feed == Feed::Error) sink.addError(QStringLiteral("the data file cannot be read"));
                    if (feed == Feed::NoCompany) sink.add(std::nullopt);
                })});
            // Both pages are reached through their common base, which is enough to read the state
            // from pageView().
            auto* page = open<FormScreen>(location);
            ASSERT_NE(page, nullptr);
            // A fixed pause and not a wait for a condition, since the silent feed never leads to a
            // change.
            settle(100);
            switch (feed) {
            case Feed::Nothing:
                EXPECT_TRUE(page->pageView()->isBusy());
                break;
            case Feed::Error:
                EXPECT_EQ(page->pageView()->message(), "Error: the data file cannot be read");
                break;
            case Feed::NoCompany:
                EXPECT_EQ(page->pageView()->message(), tx("no_business_found"));
                break;
            }
            // Holds for all three feeds: showing the fields would invite the user to save an empty
            // form over the business.
            EXPECT_FALSE(page->pageView()->isShowingContent());
            // Only the error is pictured. The name uses the last part of the location, so
            // /settings/profile gives settings_profile_unreadable.
            if (feed == Feed::Error)
                shootLooks(QStringLiteral("settings_%1_unreadable").arg(QString::fromLatin1(location).section('/', -1)),
                           [&]() -> QWidget* {
                               QWidget* shown = open<FormScreen>(location);
                               settle(100);
                               return shown;
                           });
        }
    }
}

// A box a screen gives a kit label stays through every restyle: the policy's numbers are white
// on their blue square, its highlight and closing boxes are tinted, the form's error is boxed.
TEST_F(SettingsScreensTest, BoxesOfTheLabelsShowInBothThemes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setLook(dark, "en");
        auto* page = open<PrivacyPolicyScreen>("/settings/privacy-policy");
        settle(200);
        auto* section = page->findChild<QWidget*>("policySection_1");
        ASSERT_NE(section, nullptr);
        // The label is found by its text, the figure 1 of the first section.
        TextLabel* number = nullptr;
        for (TextLabel* l : section->findChildren<TextLabel*>())
            if (l->fullText() == "1") number = l;
        ASSERT_NE(number, nullptr);
        const QImage shot = onScreen(number);
        // Sampled in the middle column, 3 pixels from the top: inside the square but above the
        // figure, so the colour must be exactly the brand's.
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 3)), NeumorphicTheme::colors().brand);
        // Counts near-white pixels. A few are enough, since the thin strokes of the figure blend
        // into the blue at their edges.
        int white = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) white += QColor(shot.pixel(x, y)).lightness() > 230;
        EXPECT_GT(white, 4);  // the figure itself

        const auto highlights = page->findChildren<TextLabel*>("policyHighlight");
        ASSERT_GE(highlights.size(), 4);  // three highlighted sections and the closing box
        // The closing box shares its object name with the highlights of the sections and is
        // expected last; the check of its text makes sure of that.
        TextLabel* closing = highlights.last();
        EXPECT_TRUE(closing->fullText().startsWith("Kesto Vudevov is built on the principle"));
        auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // onScreen cuts its picture out of the window, so a box scrolled out of view would give
        // the pixels of something else.
        scroll->ensureWidgetVisible(closing);
        settle(50);
        const QImage box = onScreen(closing);
        // Close to the left edge at half height, within the padding, so the sample meets the box's
        // fill and not its text.
        const QColor inside(box.pixel(6, box.height() / 2));
        EXPECT_NE(inside, NeumorphicTheme::colors().background);  // tinted, not the page
    }
    // Back to the light theme, for which the pale red checked below is meant.
    setLook(false, "en");

    AddBusinessSheet* form = openAddBusinessForm();
    ASSERT_NE(form, nullptr);
    // A blank name is enough to bring up the error without sending anything.
    form->nameField()->setText("   ");
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form->errorText().isEmpty(); }));
    auto* error = form->findChild<TextLabel*>("addBusinessError");
    ASSERT_NE(error, nullptr);
    settle(100);
    const QImage shot = onScreen(error);
    // The red border at the box's edge, the pale red fill inside it.
    const QColor edge(shot.pixel(shot.width() / 2, 0));
    // Taken 4 pixels in, past the border and before the text.
    const QColor fill(shot.pixel(4, shot.height() / 2));
    // The border is a strong red, so red must exceed green by more than 80; the fill is pale and
    // only has to lean towards red.
    EXPECT_GT(edge.red(), edge.green() + 80);
    EXPECT_GT(fill.red(), fill.green());
}

TEST_F(SettingsScreensTest, EraseFromTheDeletionPageAsksThenEmptiesTheDeviceAndExitsWithZero) {
    save("c1", "Green Valley Traders", 2);
    // Seeded so that the empty store and preferences at the end mean something: each held an entry
    // before the erase.
    fakes.secureStore->values.insert("app_pin", "verifier");
    fakes.preferences->values.insert("is_dark_mode", false);
    // The path is asked for while the database still exists, because the file itself is gone by
    // the time it is checked.
    const QString file = await(BackupService::getDbFile());
    ASSERT_TRUE(QFile::exists(file));
    auto* page = open<AccountDeletionScreen>("/settings/delete-account");

    QTest::mouseClick(page->eraseButton(), Qt::LeftButton);
    ConfirmDialog* ask = dialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title(), "Erase All Data?");
    // The first round cancels. After the pause the file must still be there and no exit recorded,
    // which proves that nothing is erased before the answer.
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    settle(200);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(fakes.processExit->codes.isEmpty());

    QTest::mouseClick(page->eraseButton(), Qt::LeftButton);
    ask = dialog();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    // The fake records the exit code instead of ending the process. Exit is waited for first
    // because the real program could do nothing after it, so all the clearing must already be
    // done.
    ASSERT_TRUE(waitUntil([&] { return !fakes.processExit->codes.isEmpty(); }));
    // Compared as a list: exactly one exit, with code 0.
    EXPECT_EQ(fakes.processExit->codes, QList<int>{0});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(fakes.preferences->values.isEmpty());
    EXPECT_TRUE(fakes.secureStore->values.isEmpty());
}

// Every way to erase asks under a red icon before its title; the web form is the outlined,
// quieter button (the page shows through it, its edge in the brand blue).
TEST_F(SettingsScreensTest, TheEraseQuestionsCarryRedIconsAndTheWebFormIsOutlined) {
    save("c1", "Green Valley Traders", 2);
    const QColor red = NeumorphicTheme::danger();
    // Allows 24 steps on the red and the green channel, as smoothed edges of a drawn icon are not
    // the pure colour. Blue is not compared.
    auto isRed = [&](const QColor& c) { return std::abs(c.red() - red.red()) < 24 && std::abs(c.green() - red.green()) < 24; };
    // One matching pixel is enough: the question is whether the icon is drawn in red, not how much
    // of it is.
    auto hasRed = [&](QWidget* w) {
        const QImage shot = w->grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (isRed(QColor(shot.pixel(x, y)))) return true;
        return false;
    };
    // Each row carries its own way to the question, since two start from tiles of the hub and one
    // from the deletion page.
    const struct {
        const char* title;
        std::function<void()> ask;
        AppIcon icon;
    } cases[] = {
        {"Logout Business?", [&] { QTest::mouseClick(openHub()->findChild<QWidget*>("logoutTile"), Qt::LeftButton); },
         AppIcon::Logout},
        {"Reset All Data", [&] { QTest::mouseClick(openHub()->findChild<QWidget*>("resetTile"), Qt::LeftButton); },
         AppIcon::Warning},
        {"Erase All Data?",
         [&] {
             QTest::mouseClick(open<AccountDeletionScreen>("/settings/delete-account")->eraseButton(), Qt::LeftButton);
         },
         AppIcon::Trash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        c.ask();
        ConfirmDialog* ask = dialog();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->title(), c.title);
        ASSERT_NE(ask->titleIcon(), nullptr);
        EXPECT_EQ(ask->titleIcon()->icon(), c.icon);
        // The icon may become visible after the dialog has been found, and the colour check below
        // needs it drawn.
        ASSERT_TRUE(waitUntil([&] { return ask->titleIcon()->isVisible(); }));
        EXPECT_TRUE(hasRed(ask->titleIcon()));
        QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
        // The next round looks for an open question and would find this one again if it had not
        // closed yet.
        ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(router().view()) == nullptr; }));
    }
    // All three questions were cancelled, so none of them may have ended the program.
    EXPECT_TRUE(fakes.processExit->codes.isEmpty());

    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setLook(dark, "en");
        auto* page = open<AccountDeletionScreen>("/settings/delete-account");
        QPushButton* web = page->webButton();
        ASSERT_NE(web, nullptr);
        ASSERT_TRUE(waitUntil([&] { return web->isVisible() && web->width() > 100; }));
        // Scrolled to until it stays in the window: the wrapped paragraphs above it take their
        // heights over the first layouts, which moves it down the page.
        auto* area = page->findChild<QScrollArea*>();
        // Scrolls again on each poll and then tests the button's whole rectangle, so a layout that
        // moves it between two polls is caught up with.
        const auto inWindow = [&] {
            area->ensureWidgetVisible(web);
            return web->window()->rect().contains(QRect(web->mapTo(web->window(), QPoint(0, 0)), web->size()));
        };
        ASSERT_TRUE(waitUntil(inWindow));
        settle(100);
        // Asked a second time because a late layout during the pause can push the button out of
        // the window again.
        ASSERT_TRUE(waitUntil(inWindow));
        const QImage shot = onScreen(web);
        const QColor brand = NeumorphicTheme::colors().brand;
        // Between the edge and the words: the card, not the brand colour.
        const QColor inside(shot.pixel(12, shot.height() / 2));
        // The differences in blue and red are added up, and more than 60 counts as another colour.
        // A filled brand button would come close to 0.
        EXPECT_GT(std::abs(inside.blue() - brand.blue()) + std::abs(inside.red() - brand.red()), 60);
        bool edge = false;
        // The outline may start a pixel or more inside the widget, so one match among the first
        // four columns of the middle row is enough.
        for (int x = 0; x < 4 && !edge; ++x) {
            const QColor px(shot.pixel(x, shot.height() / 2));
            edge = std::abs(px.blue() - brand.blue()) < 40 && std::abs(px.red() - brand.red()) < 40;
        }
        EXPECT_TRUE(edge) << "the brand-coloured outline at the button's edge";
        QTest::mouseClick(web, Qt::LeftButton);
        ASSERT_FALSE(fakes.urlLauncher->opened.isEmpty());
        // The list grows over both themes, so the last entry belongs to this click.
        EXPECT_EQ(fakes.urlLauncher->opened.last().path(), "/delete-account.html");
    }
}

TEST_F(SettingsScreensTest, LegalPagesOpenTheirOnlineVersions) {
    const struct {
        const char* location;
        const char* path;
    } cases[] = {{"/settings/privacy-policy", "/privacy-policy.html"},
                 {"/settings/terms", "/terms.html"},
                 {"/settings/delete-account", "/delete-account.html"}};
    for (const auto& c : cases) {
        // Cleared per page, so that the count of one and the first entry both belong to the click
        // below.
        fakes.urlLauncher->opened.clear();
        router().go(c.location);
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == c.location; }));
        // The pages share the object name of this action, so one lookup serves all three.
        auto* action = router().currentPage()->findChild<IconButton*>("openWebsiteAction");
        ASSERT_NE(action, nullptr) << c.location;
        QTest::mouseClick(action, Qt::LeftButton);
        ASSERT_EQ(fakes.urlLauncher->opened.size(), 1) << c.location;
        // Only the path is compared; the host the pages are served from is left open.
        EXPECT_EQ(fakes.urlLauncher->opened.first().path(), c.path);
    }
    auto* terms = open<TermsOfServiceScreen>("/settings/terms");
    // Section 2 is left out here and expected to be absent below, so the numbers are those the
    // texts carry and not a running count.
    for (int n : {1, 3, 4, 5, 6})
        EXPECT_NE(terms->findChild<QWidget*>(QStringLiteral("termsSection_%1").arg(n)), nullptr) << n;
    EXPECT_EQ(terms->findChild<QWidget*>(QStringLiteral("termsSection_2")), nullptr);
}

TEST_F(SettingsScreensTest, Screenshots) {
    save("c1", "Green Valley Traders", 2);
    save("c2", "Blue Harbour Pharmacy", 1);
    const struct {
        const char* name;
        const char* location;
    } pages[] = {{"settings_hub", "/settings"},
                 {"settings_profile", "/settings/profile"},
                 {"settings_preferences", "/settings/preferences"},
                 {"settings_currency", "/settings/currency"},
                 {"settings_privacy_policy", "/settings/privacy-policy"},
                 {"settings_terms", "/settings/terms"},
                 {"settings_delete_account", "/settings/delete-account"}};
    // open<QWidget> takes whichever page the route shows, so one loop can picture screens of
    // different types.
    for (const auto& p : pages)
        shootLooks(QString::fromLatin1(p.name), [&]() -> QWidget* {
            QWidget* page = open<QWidget>(p.location);
            settle(300);
            return page;
        });
    shootLooks("settings_account_switcher", [&]() -> QWidget* {
        // A sheet from an earlier look hangs on the window and not on the page, so opening the hub
        // again would not remove it.
        for (BottomSheet* old : router().view()->window()->findChildren<BottomSheet*>()) old->dismiss();
        QWidget* page = open<QWidget>("/settings");
        settle(200);
        AccountSwitcherSheet::show(page, *cells);
        settle(400);
        return page;
    });
    shootLooks("settings_logout_question", [&]() -> QWidget* {
        for (BottomSheet* old : router().view()->window()->findChildren<BottomSheet*>()) old->dismiss();
        // Answers a question left open by the previous look with no, so that only one is in the
        // picture and nobody is logged out.
        if (ConfirmDialog* open = ConfirmDialog::of(router().view())) open->finish(false);
        settle(100);
        SettingsScreen* hub = openHub();
        QTest::mouseClick(hub->findChild<QWidget*>("logoutTile"), Qt::LeftButton);
        settle(300);
        return hub;
    });
    // The last look of the logout question ends with it still open; it is closed here so that it
    // does not cover the next picture.
    if (ConfirmDialog* open = ConfirmDialog::of(router().view())) open->finish(false);
    // Without a cloud e-mail showFor would give a message instead of the form.
    fakes.secureStore->values.insert("kesto_cloud_user_email", "owner@shop.pk");
    shootLooks("settings_add_business", [&]() -> QWidget* {
        for (BottomSheet* old : router().view()->window()->findChildren<BottomSheet*>()) old->dismiss();
        QWidget* page = openHub();
        AddBusinessSheet::showFor(page, *cells);
        // Called only for its wait: the form has to be visible before the pause lets it come to
        // rest.
        shown<AddBusinessSheet>();
        settle(400);
        return page;
    });
}

}  // namespace
}  // namespace kesto::testing
