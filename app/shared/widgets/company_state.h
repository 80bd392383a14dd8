// The state of a page that works in the current company: the spinner while it loads, the
// error, "no business" when there is none, else the page. Returns the company once there is
// one (nullopt otherwise), so a screen goes on with it:
//
//   const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
//   if (!company) return;
//
// A page with words of its own for "none" (and for the error) passes them:
//
//   showCompanyState(m_body, company, {.none = tx("no_data")});
//   showCompanyState(pageView(), company, {.error = "Error", .none = "No business found."});
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"

#include <QString>
#include <optional>

namespace kesto {

class StateStack;

// Empty texts stand for the translated "Error" and "no business".
struct CompanyStateTexts {
    QString error = {};
    QString none = {};
};

std::optional<Company> showCompanyState(StateStack* page, const AsyncValue<std::optional<Company>>& company,
                                        const CompanyStateTexts& texts = {});

}  // namespace kesto
