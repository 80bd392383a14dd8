// "/settings/privacy-policy": the privacy policy, fifteen numbered sections, and a link to its
// online version.
#pragma once

#include "shared/widgets/scroll_page.h"

namespace kesto {

struct PolicySection;

class PrivacyPolicyScreen : public ScrollPage {
    Q_OBJECT
public:
    explicit PrivacyPolicyScreen(CellContainer& cells, QWidget* parent = nullptr);
};

// One section's card: number badge and title, body, bullets, note, highlight box.
QWidget* policySectionCard(const PolicySection& section);

}  // namespace kesto
