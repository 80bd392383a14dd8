// The app frame's shared cells. Repository cells live beside their repository, each built
// from `databaseProvider` (and `glRepositoryProvider` where it posts).
//
// Cells are `inline` variables: app_core's objects end up both in the App library and in the
// programs linking it, and only inline variables are then constructed exactly once.
#pragma once

#include "core/state/cell.h"

#include <QString>
#include <memory>

namespace kesto {

class AppDatabase;
class NotificationService;
class PreferencesStore;
class SecureStore;
class LanguageNotifier;
class ThemeModeNotifier;

namespace cellBuilds {
std::shared_ptr<AppDatabase> database(CellRef ref);
PreferencesStore* sharedPreferences(CellRef ref);
NotificationService* notificationService(CellRef ref);
SecureStore* secureStorage(CellRef ref);
std::unique_ptr<LanguageNotifier> language(CellRef ref);
std::unique_ptr<ThemeModeNotifier> themeMode(CellRef ref);
}  // namespace cellBuilds

// The one database; opened by its first query, closed when the root container goes away.
inline const Cell<std::shared_ptr<AppDatabase>> databaseProvider{"databaseProvider", &cellBuilds::database};

// The preferences store. Start-up overrides it; reading it without that override fails with
// "sharedPreferencesProvider must be overridden".
inline const Cell<PreferencesStore*> sharedPreferencesProvider{"sharedPreferencesProvider", &cellBuilds::sharedPreferences};

// The one notification service, created and initialised by start-up, which overrides this
// cell. Without that override it is a new service that was never initialised (its operations
// do nothing).
inline const Cell<NotificationService*> notificationServiceProvider{"notificationServiceProvider",
                                                                    &cellBuilds::notificationService};

// The secure store (keychain) as registered by the host.
inline const Cell<SecureStore*> secureStorageProvider{"secureStorageProvider", &cellBuilds::secureStorage};

// Display name of the chosen language ("English", "Arabic", ...). Creating the notifier and
// setLanguage switch the app's translation tables.
class LanguageNotifier : public StateNotifier<QString> {
public:
    explicit LanguageNotifier(PreferencesStore* preferences);
    void setLanguage(const QString& name);

private:
    PreferencesStore* m_preferences;
};
inline const NotifierCell<LanguageNotifier> languageProvider{"languageProvider", &cellBuilds::language};

// The dark flag, stored under "is_dark_mode".
class ThemeModeNotifier : public StateNotifier<bool> {
public:
    explicit ThemeModeNotifier(PreferencesStore* preferences);
    // Sets the flag to `dark` (callers pass the negation of the current value to switch).
    void toggle(bool dark);

private:
    PreferencesStore* m_preferences;
};
inline const NotifierCell<ThemeModeNotifier> themeModeProvider{"themeModeProvider", &cellBuilds::themeMode};

// Collapsed flag of the sidebar; every start begins expanded.
inline const StateCell<bool> sidebarCollapsedProvider{"sidebarCollapsedProvider", [](CellRef) { return false; }};

}  // namespace kesto
