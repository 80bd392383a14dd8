// The sales and point-of-sale form: who buys and how they pay (InvoiceCustomerSection), the two
// dates, the basket of item cards filled from the catalogue, a barcode gun or the camera
// (InvoiceBasket), delivery, tax and the totals (InvoiceTotalsSection), and Save, which checks
// the form, stock and the bank's receiving limit, creates the invoice, posts it and leaves.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/invoices/data/invoice_form_logic.h"
#include "features/invoices/widgets/invoice_basket.h"
#include "features/invoices/widgets/invoice_customer_section.h"
#include "features/invoices/widgets/invoice_totals_section.h"
#include "shared/widgets/document_dates.h"
#include "shared/widgets/form_screen.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <memory>
#include <optional>

class QComboBox;
class QPushButton;

namespace kesto {

class AmountField;
class ColorButton;
class DateField;
class InvoiceItemCard;
class SaveButton;
class StateStack;

class CreateInvoiceScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CreateInvoiceScreen(CellContainer& cells, QWidget* parent = nullptr);
    ~CreateInvoiceScreen() override;

    // For tests and the tour.
    StateStack* body() const { return pageView(); }
    InvoiceCustomerSection* customerSection() const { return m_customer; }
    InvoiceBasket* basket() const { return m_basket; }
    InvoiceTotalsSection* totalsSection() const { return m_totals; }
    QComboBox* customerBox() const { return m_customer->customerBox(); }
    QPushButton* walkInButton() const { return m_customer->walkInButton(); }
    QPushButton* quickAddButton() const { return m_customer->quickAddButton(); }
    QPushButton* cashButton() const { return m_customer->cashButton(); }
    QPushButton* bankButton() const { return m_customer->bankButton(); }
    QComboBox* bankBox() const { return m_customer->bankBox(); }
    const std::optional<Customer>& selectedCustomer() const { return m_customer->customer(); }
    DateField* invoiceDateField() const { return m_dates->issued(); }
    DateField* dueDateField() const { return m_dates->due(); }
    ColorButton* addProductButton() const { return m_basket->addProductButton(); }
    ColorButton* scanButton() const { return m_basket->scanButton(); }
    QList<InvoiceItemCard*> itemCards() const { return m_basket->cards(); }
    const QList<InvoiceFormItem>& items() const { return m_basket->items(); }
    // The matching step both scanners use: waits for the catalogue, then changes the basket.
    QFuture<BarcodeScanFeedback> handleScannedCode(const QString& code) { return m_basket->handleScannedCode(code); }
    AmountField* deliveryField() const { return m_totals->deliveryField(); }
    QComboBox* taxBox() const { return m_totals->taxBox(); }
    // The texts of the totals panel: subtotal, delivery, tax caption, tax, total.
    QStringList totalsTexts() const { return m_totals->totalsTexts(); }
    InvoiceTotals currentTotals() const;
    SaveButton* saveButton() const { return m_save; }
    bool isSaving() const;

private:
    QList<InvoiceFormPart*> parts() const;
    void onCompany();
    void refreshTotals();
    void refreshTabOrder();
    void retranslate();
    bool validateFields();
    void showRefusal(const QString& message);
    QCoro::Task<> save();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<Company> m_company;

    InvoiceCustomerSection* m_customer;
    DocumentDates* m_dates;
    InvoiceBasket* m_basket;
    InvoiceTotalsSection* m_totals;
    SaveButton* m_save;
};

}  // namespace kesto
