/*
 * Opens the database with an empty job, so that a failure surfaces before routing starts and goes
 * to the screen as a problem.
 */
#include "features/splash/data/data_file_gate.h"

#include "core/database/app_database.h"
#include "core/database/database_path.h"
#include "core/state/app_providers.h"

#include <QCoro/QCoroFuture>

namespace kesto {

QCoro::Task<> openDataFileThenRoute(CellContainer& cells, StartupNavigation navigation,
                                    std::function<void(const DataFileProblem&)> showProblem) {
    std::optional<DataFileProblem> problem;
    try {
        const std::shared_ptr<AppDatabase> db = cells.read(databaseProvider);
        co_await db->run([](Connection&) {});  // the opening and its checks, nothing more
    } catch (...) {
        // The current exception exists only inside the handler, so it is turned into a value here
        // and shown after the check that the screen is still there.
        problem = dataFileProblem(std::current_exception(), databaseFilePath());
    }
    if (!navigation.mounted()) co_return;
    if (problem) {
        showProblem(*problem);
        co_return;
    }
    co_await checkRouting(cells, std::move(navigation));
}

}  // namespace kesto
