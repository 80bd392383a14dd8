// "/settings/currency": the business's base currency, one of eight codes. A stored code
// outside the eight (set on the profile or by a sync) is kept and shown as the first choice,
// so saving without a choice writes it back unchanged. Save waits for the company to load.
#pragma once

#include "shared/widgets/form_screen.h"

#include "core/state/cell.h"

namespace kesto {

class ComboField;
class TextLabel;

class CurrencyFormatScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CurrencyFormatScreen(CellContainer& cells, QWidget* parent = nullptr);
    ComboField* currencyField() const { return m_currency; }
    QString selectedCode() const;
    bool isLoaded() const { return !m_companyId.isEmpty(); }

private:
    void retranslate();
    ComboField* m_currency;
    TextLabel* m_heading;
    TextLabel* m_description;
    QString m_companyId;
    CellSubscription m_companySub;
};

}  // namespace kesto
