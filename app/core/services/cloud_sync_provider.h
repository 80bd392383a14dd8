// The sync client's cells: the one service, and the session summary the screens show.
// Screens invalidate cloudSyncStatusProvider after a login, a sync or a disconnect.
#pragma once

#include "core/services/cloud_sync_service.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"

#include <QVariantMap>
#include <memory>

namespace kesto {

namespace cellBuilds {
std::shared_ptr<CloudSyncService> cloudSyncService(CellRef ref);
QFuture<QVariantMap> cloudSyncStatus(CellRef ref);
}  // namespace cellBuilds

inline const Cell<std::shared_ptr<CloudSyncService>> cloudSyncServiceProvider{"cloudSyncServiceProvider",
                                                                              &cellBuilds::cloudSyncService};

// "isLoggedIn" (bool), "baseUrl" (text), and when stored "email", "lastSync", "desktopPassword".
inline const FutureCell<QVariantMap> cloudSyncStatusProvider{"cloudSyncStatusProvider", &cellBuilds::cloudSyncStatus};

}  // namespace kesto
