// Supplier bills: created with their lines, stock receipts and posted purchase entry in one
// transaction, and paid from a bank account with entry, payment and statement line in one
// transaction.
#pragma once

#include "core/database/app_database.h"
#include "core/utils/document_amounts.h"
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

struct BillLineInput {
    QString accountId = {};  // the ledger account the line is charged to
    QString description = {};
    std::optional<QString> productId = {};  // a stocked product bought on this line
    double quantity = 1.0;
    double unitPrice = 0.0;  // the unit cost
};

// A bill's figures as the form shows and the repository stores them (bills carry no tax).
DocumentAmounts billAmounts(const QList<BillLineInput>& lines);

struct NewBill {
    QString companyId = {};
    QString supplierId = {};
    QString billDate = {};  // "yyyy-MM-dd"
    QString dueDate = {};   // "yyyy-MM-dd"
    QString currency = {};
    QList<BillLineInput> lines = {};
    QString createdBy = {};
};

class PurchasesRepository {
public:
    static inline const QString sendLimitMessage = QStringLiteral(
        "Daily Limit Exceeded: This bank account has reached its daily sending limit. Please choose another account.");
    static inline const QString noLedgerMessage = QStringLiteral("Bill payments need the general ledger.");

    // Without a ledger, bills are stored with no entry and cannot be paid.
    PurchasesRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl);

    // Status "unpaid", numbered with the company's bill prefix, this year and one more than
    // the highest sequence used; product lines receive their stock. Bad input is refused
    // before anything is written.
    QFuture<void> create(NewBill bill);
    QString create(Connection& c, const NewBill& bill) const;  // returns the new bill's id

    // Pays `amount` of the bill from the bank account: payables debited, the bank's ledger
    // account credited. Refused over the account's daily sending limit.
    QFuture<void> recordPayment(QString bankAccountId, QString billId, QString payablesAccountId, QString createdBy,
                                double amount);
    void recordPayment(Connection& c, const QString& bankAccountId, const QString& billId,
                       const QString& payablesAccountId, const QString& createdBy, double amount,
                       const QString& today) const;

    // Reads fail with NoElementError when no bill has the id.
    QFuture<Bill> getById(QString billId);
    Bill getById(Connection& c, const QString& billId) const;
    QFuture<QList<BillLine>> getLinesForBill(QString billId);
    QList<BillLine> getLinesForBill(Connection& c, const QString& billId) const;

    // What pays the bill in full: total minus amount paid, never below zero.
    static double amountDue(const Bill& bill);

    // Newest bill date first, now and after every write to bills.
    Subscription watchAll(const QString& companyId, QObject* receiver, std::function<void(const QList<Bill>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {}) const;
    // A supplier's bills of whatever company.
    Subscription watchBySupplier(const QString& supplierId, QObject* receiver, std::function<void(const QList<Bill>&)> onRows,
                                 std::function<void(std::exception_ptr)> onError = {}) const;

private:
    AppDatabase& m_db;
    std::shared_ptr<GLRepository> m_gl;
    BankingRepository m_banking;
    InventoryRepository m_inventory;
};

}  // namespace kesto
