#include "features/settings/screens/erase_flow.h"

#include "core/platform/platform.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/cloud_sync_service.h"
#include "core/state/app_providers.h"
#include "features/settings/data/erase_all_data.h"
#include "shared/widgets/blocking_dialog.h"
#include "shared/widgets/confirm_dialog.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QPointer>

namespace kesto {

QCoro::Task<> clearAndExit(QWidget* anchor, CellContainer& cells) {
    QPointer<QWidget> guard(anchor);
    // It may wait for a sync to let go of the file: the user sees what is going on.
    QPointer<BlockingDialog> wait;
    if (anchor) wait = BlockingDialog::open(anchor, QStringLiteral("Erasing all data..."));
    EraseSteps steps;
    steps.database = cells.read(databaseProvider);
    steps.preferences = cells.read(sharedPreferencesProvider);
    steps.secrets = cells.read(secureStorageProvider);
    // A sync client that cannot even be made has no sync running: the erase goes on without it.
    try {
        const auto sync = cells.read(cloudSyncServiceProvider);
        steps.stopSync = [sync] { return sync->stop(); };
    } catch (const std::exception& e) {
        qWarning().noquote() << "[EraseAllData] No sync client to stop:" << e.what();
    }
    steps.databaseFile = [] { return BackupService::getDbFile(); };
    QCoro::Task<QStringList> erasing = eraseAllData(std::move(steps));
    const QStringList failures = co_await erasing;
    if (wait) wait->close();
    if (!failures.isEmpty() && guard) {
        QFuture<bool> acknowledged = confirmAction(guard, QStringLiteral("Some data could not be removed"),
                               failures.join(QLatin1Char('\n')) +
                                   QStringLiteral("\n\nThe application will now close."),
                               QStringLiteral("OK"), false);
        co_await acknowledged;
    }
    Platform::processExit().exit(0);
}

}  // namespace kesto
