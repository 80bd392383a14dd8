// "/settings/privacy-policy": the privacy policy, fifteen numbered sections, and a link to its
// online version.
#pragma once

#include "features/settings/widgets/legal_page.h"

namespace kesto {

class PrivacyPolicyScreen : public LegalPage {
    Q_OBJECT
public:
    explicit PrivacyPolicyScreen(CellContainer& cells, QWidget* parent = nullptr);
};

}  // namespace kesto
