// Builders of the inventory screens for the route table.
#pragma once

#include "core/routing/route.h"

namespace kesto {

class CellContainer;

namespace inventoryRoutes {
ScreenBuilder list(CellContainer& cells);
ScreenBuilder create(CellContainer& cells);
ScreenBuilder detail(CellContainer& cells);
}  // namespace inventoryRoutes

}  // namespace kesto
