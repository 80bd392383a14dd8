// The top of the invoice form: who buys (a customer from the list, the walk-in customer, or one
// added on the spot) and how they pay (cash, or bank with its account). It follows the
// company's customers and bank accounts and keeps the choices across every refresh.
#pragma once

#include "features/invoices/widgets/invoice_form_part.h"

#include <QCoro/QCoroTask>
#include <optional>

class QComboBox;
class QPushButton;

namespace kesto {

class AsyncComboField;
class TextLabel;

class InvoiceCustomerSection : public InvoiceFormPart {
    Q_OBJECT
public:
    static inline const QString cashMethod = QStringLiteral("cash");
    static inline const QString bankMethod = QStringLiteral("bank");

    explicit InvoiceCustomerSection(CellContainer& cells, QWidget* parent = nullptr);

    // The company's customers and bank accounts.
    void setCompany(const Company& company) override;
    void retranslate() override;
    QList<QWidget*> tabChain() const override;

    const std::optional<Customer>& customer() const { return m_customer; }
    void setCustomer(const Customer& customer);
    // The chosen account counts only while the method is bank.
    const QString& method() const { return m_method; }
    bool byBank() const { return m_method == bankMethod; }
    const std::optional<BankAccount>& bankAccount() const { return m_bankAccount; }

    QComboBox* customerBox() const;
    QPushButton* walkInButton() const { return m_walkIn; }
    QPushButton* quickAddButton() const { return m_quickAdd; }
    QPushButton* cashButton() const { return m_cash; }
    QPushButton* bankButton() const { return m_bank; }
    QComboBox* bankBox() const;

private:
    void renderCustomers();
    void renderBanks();
    void setMethod(const QString& method);
    QCoro::Task<> walkIn();
    void quickAdd();

    QString m_companyId;
    CellSubscription m_customersSub, m_banksSub;
    std::optional<Customer> m_customer;
    std::optional<BankAccount> m_bankAccount;
    QString m_method = cashMethod;

    TextLabel* m_customerTitle;
    QPushButton* m_walkIn;
    QPushButton* m_quickAdd;
    AsyncComboField* m_customers;
    TextLabel* m_methodTitle;
    QPushButton* m_cash;
    QPushButton* m_bank;
    QWidget* m_bankPart;
    AsyncComboField* m_banks;
};

}  // namespace kesto
