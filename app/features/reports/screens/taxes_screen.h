// The tax report: the tax collected on the business's issued invoices, and those invoices,
// newest first. It follows the invoices as they are written.
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"
#include "features/reports/data/tax_invoices.h"
#include "features/reports/screens/report_page.h"

class QVBoxLayout;

namespace kesto {

class CardList;
class StateStack;
class TextLabel;

class TaxesScreen : public ReportPage {
    Q_OBJECT
public:
    explicit TaxesScreen(CellContainer& cells, QWidget* parent = nullptr);
    // A closed screen gives its rows back; opening it again reads them afresh.
    ~TaxesScreen() override;

    StateStack* invoiceArea() const { return m_list; }
    CardList* invoiceTiles() const { return m_tiles; }
    // The total card's amount, or empty while it has none to show.
    QString totalText() const;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void renderInvoices();
    QWidget* buildTaxInvoiceTile(const TaxInvoiceRow& invoice, const QString& currency);

    std::optional<Company> m_company;
    AsyncValue<QList<TaxInvoiceRow>> m_invoices;
    CellSubscription m_invoicesSubscription;
    QString m_watchedCompany;

    QVBoxLayout* m_summarySlot;
    QWidget* m_summary = nullptr;
    TextLabel* m_heading;
    StateStack* m_list;
    CardList* m_tiles;
};

}  // namespace kesto
