// The application's routes. Each screen is hooked in here, in one line of the table in
// app_routes.cpp; the table is handed to the router cell (core/routing/router_provider.h) as
// the library loads.
#pragma once

#include "core/routing/route.h"
#include "core/state/cell.h"

#include <vector>

namespace kesto {

// Full-window routes first, then the routes inside the desktop shell, in menu order.
std::vector<RouteDef> appRoutes(CellContainer& cells);

}  // namespace kesto
