// "/settings/tax-rates": the company's sales-tax rates by name, a button to add one, and a
// delete button on each.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace kesto {

class ScreenHeader;

class TaxRatesListScreen : public QWidget {
    Q_OBJECT
public:
    explicit TaxRatesListScreen(CellContainer& cells, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    QWidget* buildRateTile(const TaxRate& rate);
    QCoro::Task<> confirmDeleteRate(TaxRate rate);

    CellContainer& m_cells;
    ScreenHeader* m_header;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    AsyncValue<std::optional<Company>> m_company;
    QString m_ratesCompanyId;
    CellSubscription m_ratesSubscription;
    AsyncValue<QList<TaxRate>> m_rates;
};

}  // namespace kesto
