#include "features/splash/data/startup_routing.h"

#include "core/database/app_database.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/state/cell_future.h"
#include "features/auth/data/account_providers.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <chrono>

namespace kesto {
namespace {

const QString loginRoute = QStringLiteral("/desktop-login");
const QString unlockRoute = QStringLiteral("/unlock");
const QString homeRoute = QStringLiteral("/dashboard");

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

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

void goByPin(const StartupNavigation& nav, const std::optional<QString>& pin, const QString& target) {
    if (!nav.mounted()) return;
    // Only an absent PIN means no lock; an empty stored one still asks.
    if (!pin)
        nav.go(target, {});
    else
        nav.go(unlockRoute, QVariant(target));
}

// Runs alongside whatever comes next and only logs.
void startBackgroundSync(CellContainer& cells, const StartupNavigation& nav) {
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
        qDebug().noquote() << "[StartupSync] Background sync error: " + errorText(std::current_exception());
        return;
    }
    sync.then(QtFuture::Launch::Sync,
              [service](const SyncResult& result) {
                  qDebug().noquote() << "[StartupSync] Background sync: " + result.message;
              })
        .onFailed([service](const std::exception& e) {
            qDebug().noquote() << "[StartupSync] Background sync error: " + QString::fromUtf8(e.what());
        });
}

QCoro::Task<> fallback(CellContainer& cells, const StartupNavigation& nav) {
    try {
        const std::shared_ptr<AppDatabase> db = cells.read(databaseProvider);
        QFuture<std::optional<Company>> reading = firstCompany(db);
        const std::optional<Company> first = co_await reading;
        if (!nav.mounted()) co_return;
        if (first) {
            const QString target = pendingTarget(cells);
            const std::optional<QString> pin = co_await cellFuture(cells, appPinProvider);
            goByPin(nav, pin, target);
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
        const std::shared_ptr<CloudSyncService> sync = cells.read(cloudSyncServiceProvider);
        const std::optional<QString> token = co_await sync->getAccessToken();
        if (!nav.mounted()) co_return;
        if (!token || token->isEmpty()) {
            nav.go(loginRoute, {});
            co_return;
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

        startBackgroundSync(cells, nav);

        const std::optional<QString> pin = co_await cellFuture(cells, appPinProvider);
        if (!nav.mounted()) co_return;
        goByPin(nav, pin, pendingTarget(cells));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Splash] Error during routing check: " + QString::fromUtf8(e.what());
        failed = true;
    }
    if (failed && nav.mounted()) co_await fallback(cells, nav);
}

}  // namespace kesto
