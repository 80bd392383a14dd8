/*
 * Builds the sync service and the map of session values that is read from it. The map is filled by
 * awaiting the service's getters one after another, so it is no snapshot of a single moment.
 */
#include "core/services/cloud_sync_provider.h"

#include "core/database/app_database.h"
#include "core/utils/task_future.h"

namespace kesto {

std::shared_ptr<CloudSyncService> cellBuilds::cloudSyncService(CellRef ref) {
    return std::make_shared<CloudSyncService>(ref.watch(databaseProvider), *ref.read(secureStorageProvider),
                                              ref.watch(notificationServiceProvider));
}

namespace {

// The service comes by value: the coroutine's copy of the pointer keeps it alive across the
// awaits, even if its cell drops it meanwhile.
QCoro::Task<QVariantMap> status(std::shared_ptr<CloudSyncService> service) {
    QVariantMap map;
    map.insert(QStringLiteral("isLoggedIn"), co_await service->isLoggedIn());
    if (const auto email = co_await service->getEmail()) map.insert(QStringLiteral("email"), *email);
    if (const auto last = co_await service->getLastSyncTime()) map.insert(QStringLiteral("lastSync"), *last);
    map.insert(QStringLiteral("baseUrl"), co_await service->getBaseUrl());
    if (const auto password = co_await service->getDesktopPassword())
        map.insert(QStringLiteral("desktopPassword"), *password);
    co_return map;
}

}  // namespace

QFuture<QVariantMap> cellBuilds::cloudSyncStatus(CellRef ref) { return toFuture(status(ref.watch(cloudSyncServiceProvider))); }

}  // namespace kesto
