// The report screens as the route table builds them: each takes the cell container only.
#pragma once

#include "core/routing/route.h"
#include "core/state/cell.h"
#include "features/reports/screens/balance_sheet_screen.h"
#include "features/reports/screens/cash_flow_screen.h"
#include "features/reports/screens/inventory_report_screen.h"
#include "features/reports/screens/profit_loss_screen.h"
#include "features/reports/screens/reports_list_screen.h"
#include "features/reports/screens/taxes_screen.h"
#include "features/reports/screens/trial_balance_screen.h"

namespace kesto::reportRoutes {

template <typename Screen>
ScreenBuilder screen(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new Screen(cells); };
}

}  // namespace kesto::reportRoutes
