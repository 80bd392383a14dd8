// The chart of accounts of a company: read in code order, add, delete.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>

namespace kesto {

class GLRepository;

// An account with its posted balance (sub-accounts included).
struct AccountWithBalance {
    Account account;
    double balance = 0.0;
};

class AccountsRepository {
public:
    static inline const QString accountInUseMessage =
        QStringLiteral("This account has journal entries and cannot be deleted.");

    explicit AccountsRepository(AppDatabase& database) : m_db(database) {}

    // The company's accounts ordered by code as text ("1999" before "200").
    QFuture<QList<Account>> getAll(QString companyId);
    QList<Account> getAll(Connection& c, const QString& companyId) const;

    QFuture<void> create(QString code, QString companyId, QString name, QString type);

    // Refuses (AppException(accountInUseMessage)) an account that journal lines post to: its
    // amounts would drop out of every balance.
    QFuture<void> deleteAccount(QString id);

    // getAll with each account's balance, all balances from one pass over the lines.
    QFuture<QList<AccountWithBalance>> getAllWithBalances(QString companyId, const GLRepository& gl);
    QList<AccountWithBalance> allWithBalances(Connection& c, const QString& companyId, const GLRepository& gl) const;
    // The same, again after every write to the chart or the journal, from any screen.
    Subscription watchAllWithBalances(const QString& companyId, const GLRepository& gl, QObject* receiver,
                                      std::function<void(const QList<AccountWithBalance>&)> onRows,
                                      std::function<void(std::exception_ptr)> onError = {}) const;

private:
    AppDatabase& m_db;
};

}  // namespace kesto
