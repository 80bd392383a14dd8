// The application's routes and the router cell. Each screen is hooked in here, in one line of
// the table in app_routes.cpp.
#pragma once

#include "core/routing/app_router.h"
#include "core/state/cell.h"

#include <memory>
#include <vector>

namespace kesto {

// Full-window routes first, then the routes inside the desktop shell, in menu order.
std::vector<RouteDef> appRoutes(CellContainer& cells);

namespace cellBuilds {
std::shared_ptr<AppRouter> router(CellRef ref);
}

// The router, built once at its first read; it starts on "/splash".
inline const Cell<std::shared_ptr<AppRouter>> routerProvider{"routerProvider", &cellBuilds::router};

}  // namespace kesto
