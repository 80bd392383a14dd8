// The sales and point-of-sale form: who buys and how they pay (InvoiceCustomerSection), the two
// dates, the basket of item cards filled from the catalogue, a barcode gun or the camera
// (InvoiceBasket), delivery, tax and the totals (InvoiceTotalsSection), and Save, which checks
// the form, stock and the bank's receiving limit, creates the invoice, posts it and leaves.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/invoices/data/invoice_form_logic.h"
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
class DocumentDates;
class InvoiceBasket;
class InvoiceCustomerSection;
class InvoiceItemCard;
class InvoiceTotalsSection;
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
    QComboBox* customerBox() const;
    QPushButton* walkInButton() const;
    QPushButton* quickAddButton() const;
    QPushButton* cashButton() const;
    QPushButton* bankButton() const;
    QComboBox* bankBox() const;
    DateField* invoiceDateField() const;
    DateField* dueDateField() const;
    ColorButton* addProductButton() const;
    ColorButton* scanButton() const;
    AmountField* deliveryField() const;
    QComboBox* taxBox() const;
    SaveButton* saveButton() const { return m_save; }
    QList<InvoiceItemCard*> itemCards() const;
    const QList<InvoiceFormItem>& items() const;
    const std::optional<Customer>& selectedCustomer() const;
    InvoiceTotals currentTotals() const;
    // The texts of the totals panel: subtotal, delivery, tax caption, tax, total.
    QStringList totalsTexts() const;
    bool isSaving() const;

    // The matching step both scanners use: waits for the catalogue, then changes the basket.
    QFuture<BarcodeScanFeedback> handleScannedCode(const QString& code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onCompany();
    void refreshTotals();
    void refreshTabOrder();
    void retranslate();
    bool validateFields();
    void showRefusal(const QString& message);
    void maybeStartTour();
    QCoro::Task<> save();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<Company> m_company;
    bool m_tourTried = false;
    CellSubscription m_stepWait;

    InvoiceCustomerSection* m_customer;
    DocumentDates* m_dates;
    InvoiceBasket* m_basket;
    InvoiceTotalsSection* m_totals;
    SaveButton* m_save;
};

}  // namespace kesto
