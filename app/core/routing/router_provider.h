// The router cell every screen navigates with. Its route table belongs to the application
// (app/app_routes.cpp), which hands it over as the library loads, so nothing here knows a screen.
//
//   m_cells.read(routerProvider)->push("/invoices/detail/" + id);
#pragma once

#include "core/routing/app_router.h"
#include "core/state/cell.h"

#include <functional>
#include <memory>
#include <vector>

namespace kesto {

// What a router is built from: the routes (built per container, screens take its cells), the
// frame around the shell pages and where it starts.
struct RouteTable {
    std::function<std::vector<RouteDef>(CellContainer&)> routes;
    ShellBuilder shell;
    QString initialLocation;
};

// Called once, by the application level; a router read before it fails.
void setRouteTable(RouteTable table);

namespace cellBuilds {
std::shared_ptr<AppRouter> router(CellRef ref);
}

// The router, built once at its first read.
inline const Cell<std::shared_ptr<AppRouter>> routerProvider{"routerProvider", &cellBuilds::router};

}  // namespace kesto
