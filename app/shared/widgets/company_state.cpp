#include "shared/widgets/company_state.h"

#include "core/localization/app_localization.h"
#include "core/utils/app_exception.h"
#include "shared/widgets/state_stack.h"

namespace kesto {

std::optional<Company> showCompanyState(StateStack* page, const AsyncValue<std::optional<Company>>& company,
                                        const QString& noneText) {
    if (company.hasError()) {
        page->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        return std::nullopt;
    }
    if (!company.hasValue()) {
        page->showBusy();
        return std::nullopt;
    }
    if (!company.value()) {
        page->showMessage(noneText.isEmpty() ? tx("no_business_found") : noneText);
        return std::nullopt;
    }
    page->showContent();
    return company.value();
}

}  // namespace kesto
