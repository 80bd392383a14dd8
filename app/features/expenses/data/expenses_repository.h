// Expenses paid in cash or from a bank account. Recording one writes the expense, its posted
// two-line entry and, from a bank, the statement line in one transaction; deleting one takes
// all three back the same way, so ledger and statement follow the expense list.
#pragma once

#include "core/database/app_database.h"
#include "features/banking/data/banking_repository.h"
#include "features/general_ledger/data/gl_repository.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kesto {

struct NewExpense {
    QString accountId = {};  // the expense category's account
    double amount = 0.0;
    std::optional<QString> bankAccountId = {};
    QString companyId = {};
    QString createdBy = {};
    QString description = {};
    QString expenseDate = {};  // "yyyy-MM-dd"
    QString paidFrom = QStringLiteral("cash");  // "cash" or "bank"
};

class ExpensesRepository {
public:
    static inline const QString sendLimitMessage =
        QStringLiteral("Daily sending limit reached for this bank account. Try another account.");
    static inline const QString noCashAccountMessage =
        QStringLiteral("No cash account (code 1000) found. Check Chart of Accounts.");

    ExpensesRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl);

    // Bad input and a bank payment over the daily sending limit are refused before anything
    // is written.
    QFuture<void> create(NewExpense expense);
    QString create(Connection& c, const NewExpense& expense, const QString& today) const;  // the new id

    // Removes the expense, reverses its posted entry and offsets its bank line (dated today).
    // An unknown id changes nothing.
    QFuture<void> deleteExpense(QString id);
    void deleteExpense(Connection& c, const QString& id) const;

    // Newest expense date first, now and after every write to expenses.
    Subscription watchAll(const QString& companyId, QObject* receiver, std::function<void(const QList<Expense>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {}) const;

private:
    AppDatabase& m_db;
    std::shared_ptr<GLRepository> m_gl;
    BankingRepository m_banking;
};

}  // namespace kesto
