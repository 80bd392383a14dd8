#include "app_main.h"

#include "core/database/data_file_lock.h"
#include "core/database/data_file_problem.h"
#include "core/database/database_path.h"
#include "core/localization/app_localization.h"
#include "core/network/kesto_http_overrides.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/state/when_finished.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/access_gate.h"
#include "shared/widgets/drop_down_wheel.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/window_panels.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Locations where the lock is already up or not yet due: locking there would stack it twice
// or lock a user who has not reached the books.
bool lockExempt(const QString& location) {
    return location.startsWith(QStringLiteral("/unlock")) || location.startsWith(QStringLiteral("/splash")) ||
           location == QStringLiteral("/");
}

// Screens that ask for the PIN (or will route to it): a tapped notification must wait there.
bool behindLock(const QString& location) {
    return location.startsWith(QStringLiteral("/unlock")) || location.startsWith(QStringLiteral("/splash"));
}

// One program per data file: a second start says so in a window of its own and ends. The
// first keeps the lock until it ends. Any other trouble with the file is the start page's.
bool claimDataFile(PreferencesStore* preferences) {
    static std::shared_ptr<DataFileLock> held;
    const QString path = databaseFilePath();
    if (path.isEmpty()) return true;
    try {
        held = DataFileLock::acquire(path);
        return true;
    } catch (const DataFileError& e) {
        if (e.problem().kind != DataFileProblem::Kind::AlreadyOpen) return true;
    }
    qWarning().noquote() << "[MainApp] Already open on" << path;
    // In the user's language and theme, as the program would have shown itself.
    LanguageNotifier language(preferences);
    ThemeModeNotifier theme(preferences);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) NeumorphicTheme::apply(*app);
    QMessageBox box(QMessageBox::Information, MainApp::title, tx("data_file_already_open_title"), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("alreadyOpenMessage"));
    box.setInformativeText(tx("data_file_already_open_text"));
    box.setLayoutDirection(textDirection());
    box.exec();
    Platform::processExit().exit(0);
    return false;
}

}  // namespace

void main(QMainWindow& window) {
    // 1. The UI binding: the host's QApplication exists before any plugin is used.
    // 2. Process-wide HTTP settings, before anything opens a connection.
    setupNetworkOverrides();
    // 3-4. A desktop window has no system bars to make transparent.
    // 5. Qt carries the whole time-zone database; nothing to load.
    // 6. The preferences store, as the host registered it.
    PreferencesStore* preferences = &Platform::preferences();
    if (!claimDataFile(preferences)) return;
    // 7. The notification service; a failure stays inside it and start-up goes on.
    auto notifications = std::make_unique<NotificationService>();
    notifications->initialize();
    // 8. The application object in the root container. It owns the service from here on.
    auto* app = new MainApp(window, preferences, notifications.get());
    notifications.release()->setParent(app);
}

namespace {

std::vector<CellOverride> startUpOverrides(PreferencesStore* preferences, NotificationService* notifications,
                                           std::vector<CellOverride> more) {
    more.insert(more.begin(), {sharedPreferencesProvider.overrideWithValue(preferences),
                               notificationServiceProvider.overrideWithValue(notifications)});
    return more;
}

}  // namespace

MainApp::MainApp(QMainWindow& window, PreferencesStore* preferences, NotificationService* notifications,
                 std::vector<CellOverride> moreOverrides)
    : QObject(&window),
      m_window(window),
      m_cells(std::make_unique<CellContainer>(startUpOverrides(preferences, notifications, std::move(moreOverrides)))),
      m_notifications(notifications) {
    m_window.setWindowTitle(title);
    QApplication::setApplicationDisplayName(title);
    // Left to right whatever the language: screens mirror their own rows through isRTL().
    QApplication::setLayoutDirection(Qt::LeftToRight);

    auto& cells = *m_cells;
    cells.listen(languageProvider, this, [this](const QString& name) { applyLanguage(name); }, true);
    cells.listen(themeModeProvider, this, [this](bool) { applyTheme(true); });
    applyTheme(false);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) wheelOnlyForFocusedDropDowns(*app);

    // The routed content with the tour overlay's host over it. The router starts on "/splash".
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("AppContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router().view());
    m_window.setCentralWidget(content);
    new ShowcaseHost(content);

    // Every page that shows a business waits behind the gate until the PIN is through.
    CellContainer* container = m_cells.get();
    router().setGate([container](const RouteDef& route, const RouterState& state) -> std::optional<AppRouter::Diversion> {
        const std::optional<AccessRoute> to =
            container->read(accessGateProvider)->divert(route.pattern, route.inShell, state.uri);
        if (!to) return std::nullopt;
        return AppRouter::Diversion{to->location, to->extra};
    });
    connect(&Platform::lifecycle(), &AppLifecycle::paused, this, &MainApp::onPaused);
    if (m_notifications)
        connect(m_notifications, &NotificationService::onNotificationTap, this, &MainApp::onNotificationTap);
}

MainApp::~MainApp() {
    // The router deletes its view (and every page) with the container; the window keeps the
    // empty content widget until it goes itself.
    m_cells.reset();
}

AppRouter& MainApp::router() { return *m_cells->read(routerProvider); }

QString MainApp::localeCode(const QString& languageName) { return AppLocalization::languageCodeForName(languageName); }

void MainApp::applyLanguage(const QString& languageName) {
    // The notifier has switched the tables already; only the code is kept here.
    m_localeCode = localeCode(languageName);
}

void MainApp::applyTheme(bool animate) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    QLabel* fade = nullptr;
    if (animate && m_window.isVisible() && m_window.centralWidget()) {
        // The old look fades out over the new one.
        fade = new QLabel(&m_window);
        fade->setPixmap(m_window.grab());
        fade->setGeometry(m_window.rect());
        fade->setAttribute(Qt::WA_TransparentForMouseEvents);
        fade->show();
        fade->raise();
    }
    NeumorphicTheme::apply(*app);
    if (fade) {
        auto* effect = new QGraphicsOpacityEffect(fade);
        fade->setGraphicsEffect(effect);
        auto* animation = new QPropertyAnimation(effect, "opacity", fade);
        animation->setDuration(200);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        connect(animation, &QPropertyAnimation::finished, fade, &QObject::deleteLater);
        animation->start();
    }
}

void MainApp::onPaused() {
    QPointer<MainApp> self(this);
    // Where the pause found the user counts as well as where the answer finds them: "/" and the
    // splash hand on by themselves, through the gate, so a pause there pushes nothing.
    const QString pausedAt = router().currentLocation();
    QFuture<bool> shutting = m_cells->read(accessGateProvider)->shutIfLocked();
    whenFinished(shutting, this, [self, pausedAt](bool locked) {
        if (!locked || !self) return;
        // The lock covers the whole window: nothing that was open over the books stays.
        closeEveryPanel(&self->m_window);
        AppRouter& router = self->router();
        if (lockExempt(pausedAt) || lockExempt(router.currentLocation())) return;
        router.push(AccessGate::lockLocation);
    });
}

void MainApp::onNotificationTap(const QString& payload) {
    bringWindowForward();
    const QString target = payload.isEmpty() || payload == QStringLiteral("/") ? QStringLiteral("/notifications") : payload;
    AppRouter& router = this->router();
    if (!m_cells->read(accessGateProvider)->isOpen() && behindLock(router.currentLocation())) {
        // The unlock (or splash) screen takes it once the PIN is through.
        m_notifications->setPendingPayload(target);
        return;
    }
    try {
        // Past a shut gate this lands on the lock, which goes on to the target after the PIN.
        router.go(target);
        // Navigated: a later unlock must not jump back to it.
        m_notifications->consumePendingPayload();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[MainApp] Error navigating on notification tap: " + QString::fromUtf8(e.what());
        m_notifications->setPendingPayload(target);
    }
}

// A clicked notification is the user asking for the program: a minimised or buried window
// would take the navigation out of sight.
void MainApp::bringWindowForward() {
    if (m_window.windowState() & Qt::WindowMinimized)
        m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    if (!m_window.isVisible()) m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

}  // namespace kesto
