// The tax report: the tax collected on the business's issued invoices, and those invoices,
// newest first. It follows the invoices as they are written.
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"
#include "core/state/cell.h"
#include "features/reports/data/tax_invoices.h"

#include <QWidget>

class QVBoxLayout;

namespace kesto {

class CardList;
class ScreenHeader;
class StateStack;
class TextLabel;

class TaxesScreen : public QWidget {
    Q_OBJECT
public:
    explicit TaxesScreen(CellContainer& cells, QWidget* parent = nullptr);

    StateStack* body() const { return m_body; }
    StateStack* invoiceArea() const { return m_list; }
    CardList* invoiceTiles() const { return m_tiles; }
    // The total card's amount, or empty while it has none to show.
    QString totalText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void goBack();
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void renderInvoices();
    QWidget* buildTaxInvoiceTile(const TaxInvoiceRow& invoice, const QString& currency);

    CellContainer& m_cells;
    std::optional<Company> m_company;
    AsyncValue<QList<TaxInvoiceRow>> m_invoices;
    CellSubscription m_invoicesSubscription;
    QString m_watchedCompany;

    ScreenHeader* m_header;
    StateStack* m_body;
    QVBoxLayout* m_summarySlot;
    QWidget* m_summary = nullptr;
    TextLabel* m_heading;
    StateStack* m_list;
    CardList* m_tiles;
};

}  // namespace kesto
