/*
 * Turns three routes into functions that make a new screen at each call; they hold the cell
 * container by reference, so it must outlive them.
 */
#include "features/invoices/screens/invoice_routes.h"

#include "features/invoices/screens/create_invoice_screen.h"
#include "features/invoices/screens/invoice_detail_screen.h"
#include "features/invoices/screens/invoices_list_screen.h"

namespace kesto::invoiceRoutes {

ScreenBuilder list(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new InvoicesListScreen(cells); };
}

ScreenBuilder create(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateInvoiceScreen(cells); };
}

ScreenBuilder detail(CellContainer& cells) {
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        // The list screen pushes "/invoices/detail/" plus an id, which is read here by name.
        return new InvoiceDetailScreen(cells, state.param(QStringLiteral("id")));
    };
}

}  // namespace kesto::invoiceRoutes
