// Builders of the sales screens for the route table.
#pragma once

#include "core/routing/route.h"

namespace kesto {

class CellContainer;

namespace invoiceRoutes {
ScreenBuilder list(CellContainer& cells);
ScreenBuilder create(CellContainer& cells);
ScreenBuilder detail(CellContainer& cells);
}  // namespace invoiceRoutes

}  // namespace kesto
