// Where a start goes: the login without a session or a business, else the PIN lock or the
// target (a launching notification's route, else the dashboard). On the way it activates the
// last used business, registers it as a saved account and starts one background sync that
// nobody waits for.
#pragma once

#include "core/services/cloud_sync_service.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <QVariant>
#include <functional>

namespace kesto {

class CellContainer;

struct StartupNavigation {
    // Whether the screen that asked is still there; nothing happens once it is gone.
    std::function<bool()> mounted;
    // Replaces the whole location.
    std::function<void(const QString& location, const QVariant& extra)> go;
    // The background sync; by default the sync client's syncNow().
    std::function<QFuture<SyncResult>()> backgroundSync;
    int delayMs = 500;
};

QCoro::Task<> checkRouting(CellContainer& cells, StartupNavigation navigation);

}  // namespace kesto
