/*
 * Reads and edits the chart of accounts through database jobs. The calls that return a future copy
 * the repository and take their arguments into the job, while the overloads with a Connection run
 * on the caller's connection. For balances, the accounts are read first, their ids go to the
 * ledger in one call, and the sums are joined back by id. The watched form runs that same read
 * again.
 */
#include "features/general_ledger/data/accounts_repository.h"

#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "features/general_ledger/data/gl_repository.h"

#include <QUuid>

namespace kesto {

QFuture<QList<Account>> AccountsRepository::getAll(QString companyId) {
    // The copy holds just a reference to the database, so the job does not need this object to
    // stay alive, but it does need the database.
    AccountsRepository self = *this;
    return m_db.run([self, companyId = std::move(companyId)](Connection& c) { return self.getAll(c, companyId); });
}

QList<Account> AccountsRepository::getAll(Connection& c, const QString& companyId) const {
    const auto& a = m_db.accounts();
    return Select(a).where(a.companyId().equals(companyId)).orderBy({a.code().asc()}).get(c);
}

QFuture<void> AccountsRepository::create(QString code, QString companyId, QString name, QString type) {
    AccountsRepository self = *this;
    return m_db.run([self, code = std::move(code), companyId = std::move(companyId), name = std::move(name),
                     type = std::move(type)](Connection& c) {
        // A new account gets no parent, so its lines count in no other account's balance.
        c.insert(self.m_db.accounts(), AccountsCompanion::insert({
                                           .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                           .companyId = companyId,
                                           .code = code,
                                           .name = name,
                                           .type = type,
                                           .parentId = std::optional<QString>(),
                                           .description = std::optional<QString>(),
                                           .createdAt = nowTimestampText(),
                                       }));
    });
}

QFuture<void> AccountsRepository::deleteAccount(QString id) {
    AccountsRepository self = *this;
    return m_db.transaction([self, id = std::move(id)](Connection& c) {
        // The count and the delete share one transaction, so the check still holds when the row
        // goes. It looks at lines whatever the status of their entry, so a draft blocks the delete
        // too.
        const auto& jl = self.m_db.journalLines();
        if (Select(jl).where(jl.accountId().equals(id)).count(c) > 0) throw AppException(accountInUseMessage);
        const auto& a = self.m_db.accounts();
        c.deleteWhere(a, a.id().equals(id));
    });
}

QFuture<QList<AccountWithBalance>> AccountsRepository::getAllWithBalances(QString companyId, const GLRepository& gl) {
    AccountsRepository self = *this;
    return m_db.run([self, gl, companyId = std::move(companyId)](Connection& c) { return self.allWithBalances(c, companyId, gl); });
}

QList<AccountWithBalance> AccountsRepository::allWithBalances(Connection& c, const QString& companyId,
                                                              const GLRepository& gl) const {
    const QList<Account> accounts = getAll(c, companyId);
    QStringList ids;
    for (const Account& a : accounts) ids.append(a.id());
    const QHash<QString, double> balances = gl.getAccountBalances(c, ids);
    QList<AccountWithBalance> result;
    result.reserve(accounts.size());
    // The rows keep the code order of the accounts; an id absent from the hash would read as 0.0.
    for (const Account& a : accounts) result.append({a, balances.value(a.id())});
    return result;
}

// The query captures copies of both repositories and of the company id, because it runs again
// after this call has returned.
Subscription AccountsRepository::watchAllWithBalances(const QString& companyId, const GLRepository& gl, QObject* receiver,
                                                      std::function<void(const QList<AccountWithBalance>&)> onRows,
                                                      std::function<void(std::exception_ptr)> onError) const {
    // A balance changes with a posting (entries and lines) and the chart with its accounts.
    return m_db.watchQuery<QList<AccountWithBalance>>(
        {QStringLiteral("accounts"), QStringLiteral("journal_entries"), QStringLiteral("journal_lines")},
        [self = *this, gl, companyId](Connection& c) { return self.allWithBalances(c, companyId, gl); }, receiver,
        std::move(onRows), std::move(onError));
}

}  // namespace kesto
