// Where a start goes. First it finishes an erase that was cut short. Then: the login without a
// business in the data file, else through the access gate (the PIN lock while a PIN is set or
// cannot be read) to the target: a launching notification's route, else the dashboard. On the
// way it activates the last used business, registers it as a saved account and, with a sync
// session, starts one background sync that nobody waits for.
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
    // The background sync; by default the sync client's syncNow(), once the home screen has
    // shown its first figures (a given one starts at once).
    std::function<QFuture<SyncResult>()> backgroundSync;
    int delayMs = 500;
};

QCoro::Task<> checkRouting(CellContainer& cells, StartupNavigation navigation);

}  // namespace kesto
