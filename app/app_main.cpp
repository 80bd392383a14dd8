#include "app_main.h"

#include "core/database/data_file_lock.h"
#include "core/database/data_file_problem.h"
#include "core/database/database_path.h"
#include "core/localization/app_localization.h"
#include "core/network/kesto_http_overrides.h"
#include "core/platform/platform.h"
#include "core/routing/app_routes.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/pin_lock_service.h"
#include "shared/widgets/showcase_host.h"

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

    // The routed content with the tour overlay's host over it. The router starts on "/splash".
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("AppContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router().view());
    m_window.setCentralWidget(content);
    new ShowcaseHost(content);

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
    QFuture<std::optional<QString>> read;
    try {
        read = m_cells->read(secureStorageProvider)->read(PinLockService::pinKey);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[MainApp] Reading the PIN failed:" << e.what();
        return;
    }
    // Where the pause found the user counts as well as where the answer finds them: "/" and the
    // splash hand on by themselves (and ask for the PIN on their way), so a pause there never locks.
    const QString pausedAt = router().currentLocation();
    read.then(this, [self, pausedAt](QFuture<std::optional<QString>> done) {
        std::optional<QString> pin;
        try {
            pin = done.result();
        } catch (const std::exception& e) {
            qWarning().noquote() << "[MainApp] Reading the PIN failed:" << e.what();
            return;  // nothing is pushed
        }
        if (!pin || !self) return;
        AppRouter& router = self->router();
        if (lockExempt(pausedAt) || lockExempt(router.currentLocation())) return;
        router.push(QStringLiteral("/unlock"));
    });
}

void MainApp::onNotificationTap(const QString& payload) {
    bringWindowForward();
    m_taps.push_back(payload.isEmpty() || payload == QStringLiteral("/") ? QStringLiteral("/notifications") : payload);
    if (!m_routingTap) routeNextTap();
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

// Taps are handled one at a time, in order: each waits for the PIN check of the one before.
void MainApp::routeNextTap() {
    if (m_taps.empty()) {
        m_routingTap = false;
        return;
    }
    m_routingTap = true;
    const QString target = m_taps.front();
    m_taps.pop_front();
    QPointer<MainApp> self(this);
    QFuture<std::optional<QString>> read;
    try {
        read = m_cells->read(secureStorageProvider)->read(PinLockService::pinKey);
    } catch (...) {
        read = QtFuture::makeExceptionalFuture<std::optional<QString>>(std::current_exception());
    }
    read.then(this, [self, target](QFuture<std::optional<QString>> done) {
        if (!self) return;
        bool pinSet = false;
        try {
            pinSet = done.result().has_value();
        } catch (const std::exception&) {
            pinSet = true;  // unknown: never open a screen past a lock that may be set
        }
        AppRouter& router = self->router();
        if (pinSet && behindLock(router.currentLocation())) {
            // The unlock (or splash) screen takes it once the PIN is through.
            self->m_notifications->setPendingPayload(target);
        } else {
            try {
                router.go(target);
                // Navigated: a later unlock must not jump back to it.
                self->m_notifications->consumePendingPayload();
            } catch (const std::exception& e) {
                qWarning().noquote() << "[MainApp] Error navigating on notification tap: " + QString::fromUtf8(e.what());
                self->m_notifications->setPendingPayload(target);
            }
        }
        self->routeNextTap();
    });
}

}  // namespace kesto
