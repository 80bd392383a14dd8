/*
 * Keeps one process-wide route table and builds routers from it; setRouteTable() must run before
 * the router cell is first read.
 */
#include "core/routing/router_provider.h"

#include <stdexcept>

namespace kesto {
namespace {

RouteTable& installedTable() {
    // Created on first use, so a call during another file's static initialisation still finds a
    // constructed table.
    static RouteTable table;
    return table;
}

}  // namespace

void setRouteTable(RouteTable table) { installedTable() = std::move(table); }

std::shared_ptr<AppRouter> cellBuilds::router(CellRef ref) {
    const RouteTable& table = installedTable();
    // Only the routes function is checked; shell and initialLocation are passed on as set.
    if (!table.routes) throw std::logic_error("No route table was set before the router was read");
    return std::make_shared<AppRouter>(table.routes(ref.container()), table.shell, table.initialLocation);
}

}  // namespace kesto
