// The foot of the invoice form: the delivery charges, the tax rate chosen from the company's
// rates ("no tax" first), and the raised panel of the figures (subtotal, delivery, tax, total)
// the form hands it after every change.
#pragma once

#include "features/invoices/data/invoice_form_logic.h"
#include "features/invoices/widgets/invoice_form_part.h"

#include <optional>

class QComboBox;

namespace kesto {

class AmountField;
class AsyncComboField;
class TextLabel;

class InvoiceTotalsSection : public InvoiceFormPart {
    Q_OBJECT
public:
    explicit InvoiceTotalsSection(CellContainer& cells, QWidget* parent = nullptr);

    // The company's tax rates; amounts in its currency.
    void setCompany(const Company& company) override;
    void retranslate() override;
    QList<QWidget*> tabChain() const override;

    // The delivery text read as a number, 0 when it is none.
    double delivery() const;
    // Refuses negative delivery charges on the field; true when they pass.
    bool validateDelivery();
    const std::optional<TaxRate>& taxRate() const { return m_taxRate; }
    void showTotals(const InvoiceTotals& totals);
    // Subtotal, delivery, tax caption, tax, total, as the panel shows them.
    QStringList totalsTexts() const;

    AmountField* deliveryField() const { return m_delivery; }
    QComboBox* taxBox() const;

signals:
    // The delivery or the tax rate changed.
    void changed();

private:
    void renderTaxRates();

    QString m_companyId;
    QString m_currency;
    CellSubscription m_taxSub;
    std::optional<TaxRate> m_taxRate;

    TextLabel* m_chargesTitle;
    AmountField* m_delivery;
    AsyncComboField* m_tax;
    TextLabel* m_subtotalCaption;
    TextLabel* m_subtotalValue;
    TextLabel* m_deliveryCaption;
    TextLabel* m_deliveryValue;
    TextLabel* m_taxCaption;
    TextLabel* m_taxValue;
    TextLabel* m_totalCaption;
    TextLabel* m_totalValue;
};

}  // namespace kesto
