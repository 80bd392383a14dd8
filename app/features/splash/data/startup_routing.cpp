#include "features/splash/data/startup_routing.h"

#include "core/database/app_database.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/state/async_value.h"
#include "core/state/startup_gate.h"
#include "core/database/database_path.h"
#include "core/state/when_finished.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/settings/data/erase_all_data.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QDebug>
#include <chrono>

namespace kesto {
namespace {

const QString loginRoute = QStringLiteral("/desktop-login");
const QString homeRoute = QStringLiteral("/dashboard");


QFuture<std::optional<Company>> firstCompany(const std::shared_ptr<AppDatabase>& db) {
    return db->run([db](Connection& c) { return Select(db->companies()).first(c); });
}

QFuture<std::optional<Company>> companyById(const std::shared_ptr<AppDatabase>& db, const QString& id) {
    return db->run([db, id](Connection& c) {
        const auto& t = db->companies();
        return Select(t).where(t.id().equals(id)).first(c);
    });
}

QString pendingTarget(CellContainer& cells) {
    const std::optional<QString> payload = cells.read(notificationServiceProvider)->consumePendingPayload();
    return payload && !payload->isEmpty() ? *payload : homeRoute;
}

// Into the books only through the gate: the target without a PIN, else the lock with it.
QCoro::Task<> goThroughGate(CellContainer& cells, const StartupNavigation& nav, QString target) {
    QFuture<AccessRoute> routing = cells.read(accessGateProvider)->routeTo(target);
    const AccessRoute to = co_await routing;
    if (nav.mounted()) nav.go(to.location, to.extra);
}

// An erase that was cut short goes on before anything reads the data (the database is not
// open yet); a language or theme of the erased preferences is dropped with them.
QCoro::Task<> finishErase(CellContainer& cells) {
    EraseSteps steps;
    steps.preferences = cells.read(sharedPreferencesProvider);
    steps.secrets = cells.read(secureStorageProvider);
    steps.databaseFile = [] { return QtFuture::makeReadyFuture(databaseFilePath()); };
    QCoro::Task<bool> finishing = finishInterruptedErase(std::move(steps));
    if (co_await std::move(finishing)) {
        cells.invalidate(languageProvider);
        cells.invalidate(themeModeProvider);
    }
}

// Runs alongside whatever comes next and only logs; the service's sync begins once the home
// screen has shown its first figures.
void startBackgroundSync(CellContainer& cells, const StartupNavigation& nav) {
    if (!nav.backgroundSync && startupGate::isHeld()) {
        // The container is the context: gone with it, the sync is dropped.
        whenFinished(startupGate::opened(), &cells, [container = &cells, nav](QFuture<void>) {
            startBackgroundSync(*container, nav);
        });
        return;
    }
    QFuture<SyncResult> sync;
    std::shared_ptr<CloudSyncService> service;
    try {
        if (nav.backgroundSync) {
            sync = nav.backgroundSync();
        } else {
            service = cells.read(cloudSyncServiceProvider);
            sync = service->syncNow();
        }
    } catch (...) {
        qDebug().noquote() << "[StartupSync] Background sync error: " + exceptionText(std::current_exception());
        return;
    }
    // The service is let go of on this thread, never on whichever fulfils the sync.
    whenFinished(sync, QCoreApplication::instance(), [service](QFuture<SyncResult> done) {
        try {
            qDebug().noquote() << "[StartupSync] Background sync: " + resultOf(done).message;
        } catch (...) {
            qDebug().noquote() << "[StartupSync] Background sync error: " + exceptionText(std::current_exception());
        }
    });
}

QCoro::Task<> fallback(CellContainer& cells, const StartupNavigation& nav) {
    try {
        const std::shared_ptr<AppDatabase> db = cells.read(databaseProvider);
        QFuture<std::optional<Company>> reading = firstCompany(db);
        const std::optional<Company> first = co_await reading;
        if (!nav.mounted()) co_return;
        if (first) {
            QCoro::Task<> going = goThroughGate(cells, nav, pendingTarget(cells));
            co_await std::move(going);
            co_return;
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Splash] Error during routing check: " + QString::fromUtf8(e.what());
    }
    if (nav.mounted()) nav.go(QStringLiteral("/"), {});
}

}  // namespace

QCoro::Task<> checkRouting(CellContainer& cells, StartupNavigation nav) {
    if (nav.delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(nav.delayMs));
    if (!nav.mounted()) co_return;
    bool failed = false;
    try {
        QCoro::Task<> erasing = finishErase(cells);
        co_await std::move(erasing);
        if (!nav.mounted()) co_return;
        // Whether a PIN is set decides every way in from here on; without one the gate opens.
        const std::shared_ptr<AccessGate> gate = cells.read(accessGateProvider);
        QFuture<PinState> readingPin = gate->pinState();
        const PinState pin = co_await readingPin;
        if (!pin.locks()) gate->open();

        // A business of this computer opens whether or not a sync session is stored: one made
        // here, or kept after a sign-out, is as much the user's as a signed-in one.
        std::optional<QString> token;
        const std::shared_ptr<CloudSyncService> sync = cells.read(cloudSyncServiceProvider);
        try {
            token = co_await sync->getAccessToken();
        } catch (const std::exception& e) {
            qDebug().noquote() << "[Splash] The sync session cannot be read: " + QString::fromUtf8(e.what());
        }
        const std::shared_ptr<AppDatabase> db = cells.read(databaseProvider);
        const std::optional<Company> first = co_await firstCompany(db);
        if (!nav.mounted()) co_return;
        if (!first) {
            nav.go(loginRoute, {});
            co_return;
        }
        const std::shared_ptr<AccountService> accounts = cells.read(accountServiceProvider);
        Company chosen = *first;
        const std::optional<QString> stored = co_await accounts->getActiveAccountId();
        if (stored && !stored->isEmpty())
            if (const std::optional<Company> row = co_await companyById(db, *stored)) chosen = *row;
        co_await accounts->ensureCurrentAccountRegistered(chosen);
        const std::optional<QString> active = co_await accounts->getActiveAccountId();
        if (!nav.mounted()) co_return;
        cells.notifier(activeCompanyIdProvider).setActiveId(active ? *active : chosen.id());

        // The home screen's first figures come before the start's background work.
        const QString target = pendingTarget(cells);
        if (target == homeRoute) startupGate::hold();
        // Only a session has anything to sync with.
        if (token && !token->isEmpty()) startBackgroundSync(cells, nav);

        QCoro::Task<> going = goThroughGate(cells, nav, target);
        co_await std::move(going);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Splash] Error during routing check: " + QString::fromUtf8(e.what());
        failed = true;
    }
    if (failed && nav.mounted()) co_await fallback(cells, nav);
}

}  // namespace kesto
