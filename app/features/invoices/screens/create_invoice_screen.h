// The sales and point-of-sale form: customer (or the walk-in customer, or one added on the
// spot), cash or bank, the two dates, the basket of item cards filled from the catalogue, a
// barcode gun or the camera, delivery and tax, the totals, and Save, which checks the form,
// stock and the bank's receiving limit, creates the invoice, posts it and leaves.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "features/invoices/data/invoice_form_logic.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPointer>
#include "shared/widgets/form_screen.h"
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kesto {

class AmountField;
class BottomSheet;
class ColorButton;
class ComboField;
class DateField;
class SaveButton;
class InvoiceItemCard;
class ScreenHeader;
class StateStack;
class TextInputField;
class TextLabel;
class GunKeyFilter;

class CreateInvoiceScreen : public FormScreen {
    Q_OBJECT
public:
    explicit CreateInvoiceScreen(CellContainer& cells, QWidget* parent = nullptr);
    ~CreateInvoiceScreen() override;

    // For tests and the tour.
    StateStack* body() const { return pageView(); }
    QComboBox* customerBox() const { return m_customerBox; }
    QPushButton* walkInButton() const { return m_walkIn; }
    QPushButton* quickAddButton() const { return m_quickAdd; }
    QPushButton* cashButton() const { return m_cash; }
    QPushButton* bankButton() const { return m_bank; }
    QComboBox* bankBox() const { return m_bankBox; }
    DateField* invoiceDateField() const { return m_invoiceDate; }
    DateField* dueDateField() const { return m_dueDate; }
    ColorButton* addProductButton() const { return m_addProduct; }
    ColorButton* scanButton() const { return m_scan; }
    AmountField* deliveryField() const { return m_delivery; }
    QComboBox* taxBox() const { return m_taxBox; }
    SaveButton* saveButton() const { return m_save; }
    QList<InvoiceItemCard*> itemCards() const { return m_cards; }
    const QList<InvoiceFormItem>& items() const { return m_items; }
    const std::optional<Customer>& selectedCustomer() const { return m_customer; }
    InvoiceTotals currentTotals() const;
    // The texts of the totals panel: subtotal, delivery, tax caption, tax, total.
    QStringList totalsTexts() const;
    bool isSaving() const;

    // The matching step both scanners use: waits for the catalogue, then changes the basket.
    QFuture<BarcodeScanFeedback> handleScannedCode(const QString& code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class GunKeyFilter;
    void onCompany();
    void subscribe(const QString& companyId);
    void onCustomers();
    void onBanks();
    void onTaxRates();
    void renderCustomers();
    void renderBanks();
    void renderTaxRates();
    void setMethod(const QString& method);
    void rebuildCards();
    void refreshTotals();
    void refreshTabOrder();
    void retranslate();
    void addItem(const InvoiceFormItem& item);
    bool validateFields();
    void showRefusal(const QString& message);
    void maybeStartTour();
    QCoro::Task<> walkIn();
    QCoro::Task<> quickAdd();
    QCoro::Task<> openPicker();
    QCoro::Task<> scanWithCamera();
    QCoro::Task<> save();
    QCoro::Task<> processGunScan(QString code);
    // True when the key was a scanner's Enter and is consumed.
    bool onHardwareKey(QObject* receiver, QKeyEvent* event);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<Company> m_company;
    QString m_subscribedCompany;
    CellSubscription m_customersSub, m_banksSub, m_taxSub, m_productsSub;
    std::optional<Customer> m_customer;
    std::optional<BankAccount> m_bankAccount;
    QString m_method = QStringLiteral("cash");
    std::optional<TaxRate> m_taxRate;
    QList<InvoiceFormItem> m_items;
    bool m_tourTried = false;
    CellSubscription m_stepWait;
    GunScanBuffer m_gun;
    GunKeyFilter* m_keyFilter = nullptr;

    TextLabel* m_customerTitle;
    QPushButton* m_walkIn;
    QPushButton* m_quickAdd;
    QProgressBar* m_customersLoading;
    TextLabel* m_customersError;
    ComboField* m_customerField;
    QComboBox* m_customerBox;
    TextLabel* m_methodTitle;
    QPushButton* m_cash;
    QPushButton* m_bank;
    QWidget* m_bankPart;
    QProgressBar* m_banksLoading;
    TextLabel* m_banksError;
    ComboField* m_bankField;
    QComboBox* m_bankBox;
    DateField* m_invoiceDate;
    DateField* m_dueDate;
    TextLabel* m_itemsTitle;
    QVBoxLayout* m_cardsColumn;
    QList<InvoiceItemCard*> m_cards;
    ColorButton* m_addProduct;
    ColorButton* m_scan;
    TextLabel* m_chargesTitle;
    AmountField* m_delivery;
    QProgressBar* m_taxLoading;
    TextLabel* m_taxError;
    ComboField* m_taxField;
    QComboBox* m_taxBox;
    TextLabel* m_subtotalCaption;
    TextLabel* m_subtotalValue;
    TextLabel* m_deliveryCaption;
    TextLabel* m_deliveryValue;
    TextLabel* m_taxRowCaption;
    TextLabel* m_taxValue;
    TextLabel* m_totalCaption;
    TextLabel* m_totalValue;
    SaveButton* m_save;
};

}  // namespace kesto
