// The business's bank and cash accounts. Each account owns a system ledger account of its own
// ("1000-" plus its cleaned name) that payments, expenses and withdrawals post to. Balances
// are statement balances: opening balance plus the debits (money in) minus the credits
// (money out) of the account's bank transactions.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kesto {

class GLRepository;

struct BankAccountWithBalance {
    BankAccount account;
    double balance = 0.0;
    std::optional<QString> logoUrl;  // of the joined supported bank, when it has one
};

struct NewBankAccount {
    QString accountName = {};
    std::optional<QString> accountNumber = {};
    QString accountType = QStringLiteral("savings");  // "savings" or "current"
    std::optional<QString> bankId = {};               // a supported bank's id; none when typed by hand
    QString bankName = {};
    QString companyId = {};
    QString currency = {};
    double dailyReceiveLimit = 0.0;  // 0 or less: no limit
    double dailySendLimit = 0.0;
    std::optional<QString> manualBankName = {};
    double openingBalance = 0.0;
};

struct Withdrawal {
    QString bankAccountId = {};
    QString description = {};
    QString targetAccountId = {};  // the equity or expense account the money goes to
    QString createdBy = {};
    double amount = 0.0;
};

class BankingRepository {
public:
    // Without a ledger, withdrawals write only their statement line.
    explicit BankingRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl = nullptr)
        : m_db(database), m_gl(std::move(gl)) {}

    // "1000-" and the account name's ASCII letters and digits, upper-cased.
    static QString ledgerCode(const QString& accountName);

    // The ledger account and the bank account, both or neither.
    QFuture<void> create(NewBankAccount account);

    // Every read of an unknown id fails with NoElementError.
    QFuture<double> getRealTimeBalance(QString bankAccountId);
    double getRealTimeBalance(Connection& c, const QString& bankAccountId) const;
    QFuture<BankAccount> getById(QString bankAccountId);

    // The company's accounts by bank name, now and after every change.
    Subscription watchAll(const QString& companyId, QObject* receiver,
                          std::function<void(const QList<BankAccount>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {}) const;
    // The company's accounts with balances and logos, again after any write to either bank table.
    Subscription watchAllWithBalance(const QString& companyId, QObject* receiver,
                                     std::function<void(const QList<BankAccountWithBalance>&)> onRows,
                                     std::function<void(std::exception_ptr)> onError = {}) const;
    QList<BankAccountWithBalance> allWithBalance(Connection& c, const QString& companyId) const;
    // One reading of what watchAllWithBalance emits.
    QFuture<QList<BankAccountWithBalance>> getAllWithBalance(QString companyId);
    // The statement, newest date first, then newest written first.
    Subscription watchTransactions(const QString& bankAccountId, QObject* receiver,
                                   std::function<void(const QList<BankTransaction>&)> onRows,
                                   std::function<void(std::exception_ptr)> onError = {}) const;

    // Banks of that country by name; "" and "Other" list every bank.
    QFuture<QList<SupportedBank>> getSupportedBanks(QString country);

    // Whether today's ledger credits (send) or debits (receive) on the account's ledger account,
    // plus amount, stay within the daily limit. Every entry status counts.
    QFuture<bool> canSend(QString bankAccountId, double amount);
    QFuture<bool> canReceive(QString bankAccountId, double amount);
    bool canSend(Connection& c, const QString& bankAccountId, double amount, const QString& today) const;
    bool canReceive(Connection& c, const QString& bankAccountId, double amount, const QString& today) const;

    // Posts the journal entry (target debited, bank's ledger account credited) and writes the
    // statement line in one transaction, the running balance read inside it, so ledger and
    // statement never disagree. Checks neither balance nor limit.
    QFuture<void> withdraw(Withdrawal withdrawal);

    // The user postings are made in the name of: the first users row, whatever its company.
    QFuture<std::optional<User>> actingUser();

private:
    bool withinLimit(Connection& c, const QString& bankAccountId, double amount, const QString& today, bool sending) const;

    AppDatabase& m_db;
    std::shared_ptr<GLRepository> m_gl;
};

}  // namespace kesto
