// The app frame's shared cells. Repository cells live beside their repository, each built
// from `databaseProvider` (and `glRepositoryProvider` where it posts).
#pragma once

#include "core/state/cell.h"

#include <QString>
#include <memory>

namespace kesto {

class AppDatabase;
class PreferencesStore;
class SecureStore;

// The one database; opened by its first query, closed when the root container goes away.
extern const Cell<std::shared_ptr<AppDatabase>> databaseProvider;

// The preferences store. Start-up overrides it; reading it without that override fails with
// "sharedPreferencesProvider must be overridden".
extern const Cell<PreferencesStore*> sharedPreferencesProvider;

// The secure store (keychain) as registered by the host.
extern const Cell<SecureStore*> secureStorageProvider;

// Display name of the chosen language ("English", "Arabic", ...). Creating the notifier and
// setLanguage switch the app's translation tables.
class LanguageNotifier : public StateNotifier<QString> {
public:
    explicit LanguageNotifier(PreferencesStore* preferences);
    void setLanguage(const QString& name);

private:
    PreferencesStore* m_preferences;
};
extern const NotifierCell<LanguageNotifier> languageProvider;

// The dark flag, stored under "is_dark_mode".
class ThemeModeNotifier : public StateNotifier<bool> {
public:
    explicit ThemeModeNotifier(PreferencesStore* preferences);
    // Sets the flag to `dark` (callers pass the negation of the current value to switch).
    void toggle(bool dark);

private:
    PreferencesStore* m_preferences;
};
extern const NotifierCell<ThemeModeNotifier> themeModeProvider;

// Collapsed flag of the sidebar; every start begins expanded.
extern const StateCell<bool> sidebarCollapsedProvider;

}  // namespace kesto
