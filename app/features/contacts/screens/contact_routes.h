// Builders of the contact screens for the route table.
#pragma once

#include "core/routing/route.h"

namespace kesto {

class CellContainer;

namespace contactRoutes {
// The kind comes from the route's "contactKind" argument.
ScreenBuilder list(CellContainer& cells);
ScreenBuilder create(CellContainer& cells);
// One builder for both detail routes; the location decides the kind.
ScreenBuilder detail(CellContainer& cells);
}  // namespace contactRoutes

}  // namespace kesto
