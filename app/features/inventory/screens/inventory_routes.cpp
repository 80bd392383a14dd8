/*
 * Makes the functions that open the inventory screens. Each keeps a reference to the cell
 * container, which must therefore outlive it, and each call creates a new screen without passing a
 * parent, leaving ownership to the caller.
 */
#include "features/inventory/screens/inventory_routes.h"

#include "features/inventory/screens/create_item_screen.h"
#include "features/inventory/screens/inventory_item_detail_screen.h"
#include "features/inventory/screens/inventory_list_screen.h"

namespace kesto::inventoryRoutes {

ScreenBuilder list(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new InventoryListScreen(cells); };
}

ScreenBuilder create(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateItemScreen(cells); };
}

ScreenBuilder detail(CellContainer& cells) {
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        return new InventoryItemDetailScreen(cells, state.param(QStringLiteral("id")));
    };
}

}  // namespace kesto::inventoryRoutes
