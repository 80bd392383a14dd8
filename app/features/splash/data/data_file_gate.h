// The data file is opened before the start-up routing: a file that cannot be used (another
// copy has it open, a newer version wrote it, it is another program's, damaged, missing a
// table or read-only) is told on screen through `showProblem`, and the routing does not run.
// Without this the login screen would show, and the first save fail, with nothing said.
#pragma once

#include "core/database/data_file_problem.h"
#include "features/splash/data/startup_routing.h"

#include <functional>

namespace kesto {

QCoro::Task<> openDataFileThenRoute(CellContainer& cells, StartupNavigation navigation,
                                    std::function<void(const DataFileProblem&)> showProblem);

}  // namespace kesto
