/*
 * Turns a loading company into what a page shows, testing error, then missing value, then empty
 * value; just the last step shows the content and returns the company.
 */
#include "shared/widgets/company_state.h"

#include "core/localization/app_localization.h"
#include "core/utils/app_exception.h"
#include "shared/widgets/state_stack.h"

namespace kesto {

std::optional<Company> showCompanyState(StateStack* page, const AsyncValue<std::optional<Company>>& company,
                                        const CompanyStateTexts& texts) {
    if (company.hasError()) {
        page->showMessage((texts.error.isEmpty() ? tx("error") : texts.error) + QStringLiteral(": ") + failureText(company.error()));
        return std::nullopt;
    }
    if (!company.hasValue()) {
        page->showBusy();
        return std::nullopt;
    }
    // There are two layers here: loading has succeeded, yet the inner optional may still be empty.
    if (!company.value()) {
        page->showMessage(texts.none.isEmpty() ? tx("no_business_found") : texts.none);
        return std::nullopt;
    }
    page->showContent();
    return company.value();
}

}  // namespace kesto
