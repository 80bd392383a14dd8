#include "features/settings/screens/erase_flow.h"

#include "core/platform/platform.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/cloud_sync_service.h"
#include "core/state/app_providers.h"
#include "features/settings/data/erase_all_data.h"
#include "shared/widgets/confirm_dialog.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

namespace kesto {

QCoro::Task<> clearAndExit(QWidget* anchor, CellContainer& cells) {
    QPointer<QWidget> guard(anchor);
    EraseSteps steps;
    steps.database = cells.read(databaseProvider);
    steps.preferences = cells.read(sharedPreferencesProvider);
    steps.secrets = cells.read(secureStorageProvider);
    const auto sync = cells.read(cloudSyncServiceProvider);
    steps.stopSync = [sync] { return sync->stop(); };
    steps.databaseFile = [] { return BackupService::getDbFile(); };
    const QStringList failures = co_await eraseAllData(std::move(steps));
    if (!failures.isEmpty() && guard) {
        co_await confirmAction(guard, QStringLiteral("Some data could not be removed"),
                               failures.join(QLatin1Char('\n')) +
                                   QStringLiteral("\n\nThe application will now close."),
                               QStringLiteral("OK"), false);
    }
    Platform::processExit().exit(0);
}

}  // namespace kesto
