// "/settings/terms": the terms of service in numbered sections, and a link to the online terms.
#pragma once

#include "features/settings/widgets/legal_page.h"

namespace kesto {

class ColorButton;

class TermsOfServiceScreen : public LegalPage {
    Q_OBJECT
public:
    explicit TermsOfServiceScreen(CellContainer& cells, QWidget* parent = nullptr);
    ColorButton* visitButton() const { return m_visit; }

private:
    ColorButton* m_visit;
};

}  // namespace kesto
