/*
 * Tests the application's shared state cells through real containers placed over fake preferences.
 * A container creates a cell's value when it is read, and creating the language or theme value
 * also sets a global: the translation tables or the dark flag. The tests therefore read the cell
 * first and look at the global afterwards. A second container over the same preferences stands for
 * a restart, and leaving a container's block shows what is closed or destroyed with it.
 */
#include "core/state/app_providers.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/services/notification_service.h"
#include "core/state/theme_flag.h"
#include "kesto_test.h"

#include <QPointer>

namespace kesto {
namespace {

using testing::KestoTest;

class AppProvidersTest : public KestoTest {
protected:
    // The cell receives a plain pointer into the fakes, which keep ownership, so a container built
    // with it must not outlive the fixture.
    std::vector<CellOverride> withPreferences() { return {sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())}; }
};

TEST_F(AppProvidersTest, LanguageStartsFromTheStoredCodeThenTheStoredName) {
    struct Case {
        std::optional<QString> code, name;
        QString language, tables;
    };
    // The displayed language and the loaded tables can differ: a stored name without tables, such
    // as "Klingon", is kept as the language while the tables fall back to English. A stored code
    // decides alone, so "de" gives English even with "French" beside it.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "English", "en"},
        {"ar", std::nullopt, "Arabic", "ar"},
        {"fr", "Spanish", "French", "fr"},       // the code wins over the name
        {"de", "French", "English", "en"},       // an unknown code means English
        {std::nullopt, "Urdu", "Urdu", "ur"},    // no code: the name as stored
        {std::nullopt, "Klingon", "Klingon", "en"},
    };
    for (const auto& c : cases) {
        fakes.preferences->values.clear();
        if (c.code) fakes.preferences->setValue("app_language_locale", *c.code);
        if (c.name) fakes.preferences->setValue("app_language", *c.name);
        // Built anew for each case and after the preferences are filled, because the stored choice
        // is picked up when the cell is first created.
        CellContainer cells(withPreferences());
        EXPECT_EQ(cells.read(languageProvider), c.language) << c.code.value_or("-").toStdString();
        EXPECT_EQ(AppLocalization::instance().language(), c.tables) << c.language.toStdString();
    }
}

TEST_F(AppProvidersTest, SetLanguageStoresCodeAndNameAndSwitchesTheTables) {
    CellContainer cells(withPreferences());
    std::vector<QString> heard;
    cells.listen(languageProvider, nullptr, [&](const QString& name) { heard.push_back(name); });
    cells.notifier(languageProvider).setLanguage("Arabic");
    EXPECT_EQ(fakes.preferences->values.value("app_language_locale"), "ar");
    EXPECT_EQ(fakes.preferences->values.value("app_language"), "Arabic");
    EXPECT_TRUE(AppLocalization::instance().isRTL());
    // A name with no known code is still accepted and stored as given, with "en" as its code and
    // English tables.
    cells.notifier(languageProvider).setLanguage("Latin");
    EXPECT_EQ(fakes.preferences->values.value("app_language_locale"), "en");
    EXPECT_EQ(fakes.preferences->values.value("app_language"), "Latin");
    EXPECT_EQ(AppLocalization::instance().language(), "en");
    // The listener hears the two changes but not the value the cell had when listening began.
    EXPECT_EQ(heard, (std::vector<QString>{"Arabic", "Latin"}));
}

TEST_F(AppProvidersTest, ThemeModeReadsSetsAndStoresTheDarkFlag) {
    // Starts the global at the opposite of the expected value; otherwise the check for false below
    // would pass even if the notifier had not touched it.
    themeFlag::setDark(true);
    {
        CellContainer cells(withPreferences());
        EXPECT_FALSE(cells.read(themeModeProvider));
        EXPECT_FALSE(themeFlag::isDark());  // set by the notifier's creation
        cells.notifier(themeModeProvider).toggle(true);
        EXPECT_TRUE(cells.read(themeModeProvider));
        EXPECT_TRUE(themeFlag::isDark());
        EXPECT_EQ(fakes.preferences->values.value("is_dark_mode"), true);
    }
    // Cleared again so that only the stored preference can turn it back on in the new container.
    themeFlag::setDark(false);
    CellContainer restarted(withPreferences());
    EXPECT_TRUE(restarted.read(themeModeProvider));
    EXPECT_TRUE(themeFlag::isDark());
    EXPECT_FALSE(restarted.read(sidebarCollapsedProvider));  // never stored: every start is expanded
    // The flag is global and outlives this test, so it is put back for the ones that follow.
    themeFlag::setDark(false);
}

TEST_F(AppProvidersTest, PreferencesMustBeOverriddenAndTheDatabaseClosesWithTheContainer) {
    // Declared outside the block so the database object survives its container. That way the last
    // check proves the container closed it, not merely that a reference was dropped.
    std::shared_ptr<AppDatabase> database;
    {
        CellContainer cells;
        // Written as try and catch because the message is checked as well as the type; ADD_FAILURE
        // reports the case where nothing is thrown.
        try {
            cells.read(sharedPreferencesProvider);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "sharedPreferencesProvider must be overridden");
        }
        database = cells.read(databaseProvider);
        EXPECT_EQ(cells.read(databaseProvider), database);  // one instance
        EXPECT_FALSE(database->isClosed());
    }
    EXPECT_TRUE(database->isClosed());
}

// Outside start-up's override the cell still gives a service, one never initialised: what it
// is asked to show or schedule is dropped, and a pending route can still be handed over.
TEST_F(AppProvidersTest, WithoutTheOverrideTheNotificationServiceIsThereButNotInitialised) {
    // A QPointer does not keep its object alive and turns null when the object is destroyed, which
    // is what the final check relies on.
    QPointer<NotificationService> service;
    {
        CellContainer cells;
        service = cells.read(notificationServiceProvider);
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(cells.read(notificationServiceProvider), service.data());  // one instance
        EXPECT_FALSE(service->isInitialized());
        service->showNotification(1, "t", "b", "/dashboard");
        service->scheduleDailyReminders();
        EXPECT_TRUE(fakes.notifications->shown.isEmpty());
        service->setPendingPayload("/notifications");
        EXPECT_EQ(service->consumePendingPayload(), std::optional<QString>("/notifications"));
    }
    EXPECT_TRUE(service.isNull());  // gone with the container
}

}  // namespace
}  // namespace kesto
