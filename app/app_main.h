// The app library's entry point and the application object. The host calls kesto::main once
// its window and plugins exist, then runs the event loop.
#pragma once

#include "core/state/cell.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QMainWindow;

namespace kesto {

class AppRouter;
class NotificationService;
class PreferencesStore;

// Builds the application inside the host's window.
void main(QMainWindow& window);

// Turns the shared cells into the running application: the routed content with the tour
// overlay, title, theme and language, the lock when the window goes to the background, and
// the routing of tapped notifications. One per process; it lives as long as the window.
class MainApp : public QObject {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Kesto Business Manager");

    // Creates the root container with the two start-up overrides: `preferences` and the
    // initialised `notifications` service (both outlive the application object). Tests may
    // add overrides of their own.
    MainApp(QMainWindow& window, PreferencesStore* preferences, NotificationService* notifications,
            std::vector<CellOverride> moreOverrides = {});
    ~MainApp() override;

    CellContainer& cells() { return *m_cells; }
    AppRouter& router();
    // Language code of the chosen language ("ar" for "Arabic"; "en" for any unknown name).
    QString localeCode() const { return m_localeCode; }

    static QString localeCode(const QString& languageName);

private:
    void applyLanguage(const QString& languageName);
    void applyTheme(bool animate);
    void onPaused();
    void onNotificationTap(const QString& payload);
    void bringWindowForward();

    QMainWindow& m_window;
    std::unique_ptr<CellContainer> m_cells;
    NotificationService* m_notifications;
    QString m_localeCode = QStringLiteral("en");
};

}  // namespace kesto
