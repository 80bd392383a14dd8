#include "core/state/app_providers.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/services/notification_service.h"
#include "core/state/theme_flag.h"
#include "core/state/when_finished.h"

#include <QCoreApplication>
#include <stdexcept>

namespace kesto {

namespace themeFlag {
namespace {
bool g_dark = false;
}
bool isDark() { return g_dark; }
void setDark(bool dark) { g_dark = dark; }
}  // namespace themeFlag

namespace {

// Keeps a closing database alive until its close is done. A child of the application, so it
// is always destroyed on the UI thread: by the close's continuation, or with the application
// if that goes first (the database's destructor then waits for the close on its worker).
// Never released on the worker itself: that would make the worker join itself.
class ClosingDatabase : public QObject {
public:
    explicit ClosingDatabase(std::shared_ptr<AppDatabase> database)
        : QObject(QCoreApplication::instance()), m_database(std::move(database)) {}

private:
    std::shared_ptr<AppDatabase> m_database;
};

}  // namespace

std::shared_ptr<AppDatabase> cellBuilds::database(CellRef ref) {
    auto database = std::make_shared<AppDatabase>();
    // Going to the background may be the last the program sees before it is ended: the data
    // file alone then holds every commit.
    try {
        QObject::connect(&Platform::lifecycle(), &AppLifecycle::paused, database.get(), &AppDatabase::settleLogSoon);
    } catch (const std::logic_error&) {
        // No lifecycle registered (a tool without a window): the quiet spell and the close do it.
    }
    ref.onDispose([database] {
        // Started, not awaited. The object lives until the close is done: destroying it while
        // its worker still runs a job (the opening, say) would pull the tables from under it.
        QFuture<void> closed = database->close();
        if (!QCoreApplication::instance()) return;  // the last owner's destructor waits for it
        auto* keeper = new ClosingDatabase(database);
        // The keeper is the context: if the application deletes it first, the callback is
        // dropped unrun. Deleted later, not inside its own watcher's signal.
        whenFinished(closed, keeper, [keeper] { keeper->deleteLater(); });
    });
    return database;
}

PreferencesStore* cellBuilds::sharedPreferences(CellRef) {
    throw std::logic_error("sharedPreferencesProvider must be overridden");
}

NotificationService* cellBuilds::notificationService(CellRef ref) {
    // Start-up overrides this with the service it initialised; without that, a service that
    // was never initialised, whose operations do nothing.
    auto* service = new NotificationService;
    ref.onDispose([service] { delete service; });
    return service;
}

SecureStore* cellBuilds::secureStorage(CellRef) { return &Platform::secureStore(); }

namespace {

const QString kLocaleKey = QStringLiteral("app_language_locale");
const QString kLanguageKey = QStringLiteral("app_language");
const QString kDarkKey = QStringLiteral("is_dark_mode");

QString initialLanguage(PreferencesStore* preferences) {
    // The code wins over the stored name; an unknown code means English.
    if (preferences->contains(kLocaleKey))
        return AppLocalization::languageNameForCode(preferences->string(kLocaleKey));
    if (preferences->contains(kLanguageKey)) return preferences->string(kLanguageKey);
    return QStringLiteral("English");
}

}  // namespace

LanguageNotifier::LanguageNotifier(PreferencesStore* preferences)
    : StateNotifier(initialLanguage(preferences)), m_preferences(preferences) {
    AppLocalization::instance().setLanguage(AppLocalization::languageCodeForName(state()));
}

void LanguageNotifier::setLanguage(const QString& name) {
    setState(name);
    const QString code = AppLocalization::languageCodeForName(name);
    AppLocalization::instance().setLanguage(code);
    m_preferences->setValue(kLocaleKey, code);
    m_preferences->setValue(kLanguageKey, name);
}

std::unique_ptr<LanguageNotifier> cellBuilds::language(CellRef ref) {
    return std::make_unique<LanguageNotifier>(ref.watch(sharedPreferencesProvider));
}

ThemeModeNotifier::ThemeModeNotifier(PreferencesStore* preferences)
    : StateNotifier(preferences->boolean(kDarkKey, false)), m_preferences(preferences) {
    themeFlag::setDark(state());
}

void ThemeModeNotifier::toggle(bool dark) {
    // The global flag first: listeners of the cell repaint reading it.
    themeFlag::setDark(dark);
    setState(dark);
    m_preferences->setValue(kDarkKey, dark);
}

std::unique_ptr<ThemeModeNotifier> cellBuilds::themeMode(CellRef ref) {
    return std::make_unique<ThemeModeNotifier>(ref.watch(sharedPreferencesProvider));
}

}  // namespace kesto
