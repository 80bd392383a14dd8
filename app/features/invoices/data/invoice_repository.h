// Sales invoices: numbered drafts, posting to the ledger with the sold stock taken out,
// customer payments, cancellation and deletion of drafts.
//
// Every write is one transaction on the database worker: the journal entry, the invoice's
// new status and amounts, the stock, payment and bank rows commit together or not at all, so
// a failed call leaves nothing behind and a retry cannot post twice.
#pragma once

#include "core/database/app_database.h"
#include "features/banking/data/banking_repository.h"
#include "features/general_ledger/data/gl_repository.h"
#include "features/inventory/data/inventory_repository.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kesto {

struct InvoiceLineInput {
    QString description = {};
    std::optional<QString> productId = {};
    double quantity = 1.0;
    double unitPrice = 0.0;
    double discountPct = 0.0;  // percent of quantity x unit price
    std::optional<QString> taxRateId = {};  // stored on the line only; tax is per invoice
};

struct NewInvoice {
    std::optional<QString> bankAccountId = {};
    QString companyId = {};
    QString createdBy = {};
    QString currency = {};
    QString customerId = {};
    double deliveryCharges = 0.0;
    QString dueDate = {};      // "yyyy-MM-dd"
    QString invoiceDate = {};  // "yyyy-MM-dd"
    QList<InvoiceLineInput> lines = {};
    std::optional<QString> taxRateId = {};
};

class InvoiceRepository {
public:
    static inline const QString missingTaxRateMessage =
        QStringLiteral("The tax rate chosen for this invoice no longer exists. Choose another tax rate.");
    static inline const QString onlyDraftPostedMessage = QStringLiteral("Only draft invoices can be posted.");
    static inline const QString onlyDraftDeletedMessage = QStringLiteral("Only draft invoices can be deleted.");
    static inline const QString cannotCancelMessage =
        QStringLiteral("Cannot cancel an invoice that is already paid or cancelled.");
    static inline const QString receiveLimitMessage = QStringLiteral("Daily receiving limit reached.");
    static inline const QString noDeliveryAccountMessage =
        QStringLiteral("No income account found for delivery charges. Check Chart of Accounts.");
    static inline const QString noTaxAccountMessage =
        QStringLiteral("No tax payable account found. Please check your Chart of Accounts.");
    static inline const QString noIncomeAccountMessage =
        QStringLiteral("No income account found for this item. Check Chart of Accounts.");

    InvoiceRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl);

    // Totals and stores a "draft" with its lines; completes with the new invoice's id. The
    // number is the company's invoice prefix, this year and one more than the highest
    // sequence used. Bad input is refused before anything is written.
    QFuture<QString> create(NewInvoice invoice);
    QString create(Connection& c, const NewInvoice& invoice) const;

    // A draft's posted entry (receivable debited; income, delivery and tax credited), status
    // "sent" and the stock of its product lines taken out.
    QFuture<void> postInvoice(QString invoiceId, QString receivableAccountId, QString createdBy);
    void postInvoice(Connection& c, const QString& invoiceId, const QString& receivableAccountId,
                     const QString& createdBy) const;

    // A receipt: entry (receiving account debited, receivable credited), the invoice's amount
    // paid and status, the payment row and, into a bank account, its statement line. A bank
    // receipt over the account's daily receiving limit is refused.
    QFuture<void> recordPayment(QString invoiceId, std::optional<QString> bankAccountId, QString receivingAccountId,
                                QString receivableAccountId, QString method, double amount, QString createdBy);
    void recordPayment(Connection& c, const QString& invoiceId, const std::optional<QString>& bankAccountId,
                       const QString& receivingAccountId, const QString& receivableAccountId, const QString& method,
                       double amount, const QString& createdBy, const QString& today) const;

    // In one transaction: reverses the invoice's entry (when it has one), puts back the stock
    // its posting took out ("in" movements referencing the invoice) and marks it "cancelled".
    // Earlier payments stay as they are. A cancelled invoice is refused, so stock returns once.
    QFuture<void> cancelInvoice(QString invoiceId, QString createdBy);

    // Removes a draft and its lines.
    QFuture<void> deleteInvoice(QString invoiceId);

    // Reads fail with NoElementError when no invoice has the id.
    QFuture<Invoice> getById(QString invoiceId);
    Invoice getById(Connection& c, const QString& invoiceId) const;
    QFuture<QList<InvoiceLine>> getLinesForInvoice(QString invoiceId);
    QList<InvoiceLine> getLinesForInvoice(Connection& c, const QString& invoiceId) const;

    // What pays the invoice in full: total minus amount paid, never below zero.
    static double amountDue(const Invoice& invoice);

    // Newest invoice date first, now and after every write to invoices.
    Subscription watchAll(const QString& companyId, QObject* receiver, std::function<void(const QList<Invoice>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {}) const;
    // A customer's invoices of whatever company.
    Subscription watchByCustomer(const QString& customerId, QObject* receiver,
                                 std::function<void(const QList<Invoice>&)> onRows,
                                 std::function<void(std::exception_ptr)> onError = {}) const;

private:
    void returnStock(Connection& c, const Invoice& invoice) const;

    AppDatabase& m_db;
    std::shared_ptr<GLRepository> m_gl;
    BankingRepository m_banking;
    InventoryRepository m_inventory;
};

}  // namespace kesto
