// The state of a page that works in the current company: the spinner while it loads, the
// error, "no business" when there is none, else the page. Returns the company once there is
// one (nullopt otherwise), so a screen goes on with it:
//
//   const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
//   if (!company) return;
//
// `noneText` says there is no company in a page's own words (tx("no_business_found") if empty).
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"

#include <optional>

namespace kesto {

class StateStack;

std::optional<Company> showCompanyState(StateStack* page, const AsyncValue<std::optional<Company>>& company,
                                        const QString& noneText = {});

}  // namespace kesto
