// "/settings/tax-rates": the company's sales-tax rates by name, a button to add one, and a
// delete button on each.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "shared/widgets/list_screen.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace kesto {

class RowColumn;

class TaxRatesListScreen : public ListScreen {
    Q_OBJECT
public:
    explicit TaxRatesListScreen(CellContainer& cells, QWidget* parent = nullptr);

private:
    void render(const Company* company);
    QWidget* buildRateTile(const TaxRate& rate);
    QCoro::Task<> confirmDeleteRate(TaxRate rate);

    RowColumn* m_rows;
    QString m_ratesCompanyId;
    CellSubscription m_ratesSubscription;
    AsyncValue<QList<TaxRate>> m_rates;
};

}  // namespace kesto
