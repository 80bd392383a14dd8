/*
 * Stores bank accounts, works out their balances, checks daily limits and books withdrawals. Each
 * bank account is paired with an asset account in the ledger: balances come from
 * bank_transactions, while limits are measured on the journal lines of the paired account. Methods
 * that take a Connection run inside a job that is already open, and the versions returning a
 * QFuture wrap them in a job of their own. Those jobs capture a copy of the repository instead of
 * this, so they do not depend on the object that started them.
 */
#include "features/banking/data/banking_repository.h"

#include "core/database/no_element_error.h"
#include "core/utils/date_time_text.h"
#include "core/utils/posting_rules.h"
#include "features/general_ledger/data/gl_repository.h"

#include <QUuid>

namespace kesto {

namespace {

// A random UUID as 36 characters of text, without the braces Qt adds by default.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

// Keeps only ASCII letters and digits and puts them in upper case after a fixed prefix: "Main
// Acct-2" becomes "1000-MAINACCT2". Other characters are dropped, so a name without any ASCII
// letter or digit leaves the prefix alone.
QString BankingRepository::ledgerCode(const QString& accountName) {
    QString cleaned;
    for (const QChar ch : accountName) {
        const char16_t u = ch.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) cleaned.append(ch);
    }
    return QStringLiteral("1000-") + cleaned.toUpper();
}

// Writes the ledger account and the bank account in one transaction, so neither is left without
// the other. The ledger row goes first because the bank row refers to its id. Both carry the same
// timestamp, taken when create() is called.
QFuture<void> BankingRepository::create(NewBankAccount a) {
    const QString now = nowTimestampText();
    return m_db.transaction([self = *this, a = std::move(a), now](Connection& c) {
        const QString ledgerId = newId();
        c.insert(self.m_db.accounts(), AccountsCompanion::insert({.id = ledgerId,
                                                             .companyId = a.companyId,
                                                             .code = ledgerCode(a.accountName),
                                                             .name = a.bankName + QStringLiteral(" - ") + a.accountName,
                                                             .type = QStringLiteral("asset"),
                                                             .isSystem = true,
                                                             .createdAt = now}));
        // The opening balance is stored only in this row; no transaction or journal line is
        // written for it. That is why the balance methods add it to the summed movements.
        c.insert(self.m_db.bankAccounts(), BankAccountsCompanion::insert({.id = newId(),
                                                                     .companyId = a.companyId,
                                                                     .accountId = ledgerId,
                                                                     .bankId = a.bankId,
                                                                     .bankName = a.bankName,
                                                                     .manualBankName = a.manualBankName,
                                                                     .accountName = a.accountName,
                                                                     .accountNumber = a.accountNumber,
                                                                     .accountType = a.accountType,
                                                                     .currency = a.currency,
                                                                     .openingBalance = a.openingBalance,
                                                                     .dailyReceiveLimit = a.dailyReceiveLimit,
                                                                     .dailySendLimit = a.dailySendLimit,
                                                                     .createdAt = now}));
    });
}

// Debits raise the balance and credits lower it: an opening balance of 100 with debits of 50 and
// credits of 30 gives 120. The stored balance column is not read. Because it takes the open
// connection, withdraw() can call it within its own transaction.
double BankingRepository::getRealTimeBalance(Connection& c, const QString& bankAccountId) const {
    const auto& ba = m_db.bankAccounts();
    const BankAccount account = singleRow(Select(ba).where(ba.id().equals(bankAccountId)), c);
    // Summed by SQLite from the (account, date, debit, credit) index, not row by row here.
    const ResultSet sums = c.select(
        QStringLiteral("SELECT TOTAL(debit), TOTAL(credit) FROM bank_transactions WHERE bank_account_id = ?"),
        {SqlValue::text(bankAccountId)});
    const double debits = std::get<double>(sums.first().at(0));
    const double credits = std::get<double>(sums.first().at(1));
    return account.openingBalance() + (debits - credits);
}

QFuture<double> BankingRepository::getRealTimeBalance(QString bankAccountId) {
    return m_db.run([self = *this, id = std::move(bankAccountId)](Connection& c) { return self.getRealTimeBalance(c, id); });
}

QFuture<BankAccount> BankingRepository::getById(QString bankAccountId) {
    return m_db.run([self = *this, id = std::move(bankAccountId)](Connection& c) {
        return singleRow(Select(self.m_db.bankAccounts()).where(self.m_db.bankAccounts().id().equals(id)), c);
    });
}

Subscription BankingRepository::watchAll(const QString& companyId, QObject* receiver,
                                         std::function<void(const QList<BankAccount>&)> onRows,
                                         std::function<void(std::exception_ptr)> onError) const {
    const auto& ba = m_db.bankAccounts();
    return m_db.watch(Select(ba).where(ba.companyId().equals(companyId)).orderBy({ba.bankName().asc()}), receiver,
                      std::move(onRows), std::move(onError));
}

// Gives the same balance for each account as getRealTimeBalance, but for a whole company with two
// queries instead of one query per account.
QList<BankAccountWithBalance> BankingRepository::allWithBalance(Connection& c, const QString& companyId) const {
    const auto& ba = m_db.bankAccounts();
    const auto& sb = m_db.supportedBanks();
    QList<BankAccountWithBalance> list;
    // The outer join keeps accounts whose bank is not in the supported list; they come out without
    // a logo. An inner join would drop them.
    const auto rows = Join(ba).leftOuterJoin(sb, sb.id().equalsExp(ba.bankId())).where(ba.companyId().equals(companyId)).get(c);
    // Every account's movements in one grouped read, served by the (account, debit, credit)
    // index alone: the list costs about one GROUP BY however many accounts there are.
    QHash<QString, double> movement;
    const ResultSet sums = c.select(
        QStringLiteral("SELECT bank_account_id, TOTAL(debit) - TOTAL(credit) FROM bank_transactions WHERE bank_account_id IN "
                       "(SELECT id FROM bank_accounts WHERE company_id = ?) GROUP BY bank_account_id"),
        {SqlValue::text(companyId)});
    for (const ResultRow& row : sums) movement.insert(std::get<QString>(row.at(0)), std::get<double>(row.at(1)));
    for (const JoinedRow& row : rows) {
        BankAccount account = *row.read(ba);
        const auto bank = row.read(sb);
        // An account without transactions has no group in the sums, so the default 0.0 leaves just
        // its opening balance. The sum is taken before the account is moved into the list, since a
        // moved-from object must not be read.
        const double balance = account.openingBalance() + movement.value(account.id(), 0.0);
        list.append({std::move(account), balance, bank ? bank->logoUrl() : std::nullopt});
    }
    return list;
}

QFuture<QList<BankAccountWithBalance>> BankingRepository::getAllWithBalance(QString companyId) {
    return m_db.run([self = *this, id = std::move(companyId)](Connection& c) { return self.allWithBalance(c, id); });
}

Subscription BankingRepository::watchAllWithBalance(const QString& companyId, QObject* receiver,
                                                    std::function<void(const QList<BankAccountWithBalance>&)> onRows,
                                                    std::function<void(std::exception_ptr)> onError) const {
    // Re-runs after a write to either table, whatever the company; each run reads the join
    // and all balances in one job, so a list never mixes two states of the tables.
    return m_db.watchQuery<QList<BankAccountWithBalance>>(
        {QStringLiteral("bank_accounts"), QStringLiteral("bank_transactions")},
        [self = *this, companyId](Connection& c) { return self.allWithBalance(c, companyId); }, receiver, std::move(onRows),
        std::move(onError));
}

Subscription BankingRepository::watchTransactions(const QString& bankAccountId, QObject* receiver,
                                                  std::function<void(const QList<BankTransaction>&)> onRows,
                                                  std::function<void(std::exception_ptr)> onError) const {
    const auto& bt = m_db.bankTransactions();
    // Transactions carry a date without a time of day in this column, so the creation timestamp
    // orders those of the same day.
    return m_db.watch(Select(bt)
                          .where(bt.bankAccountId().equals(bankAccountId))
                          .orderBy({bt.transactionDate().desc(), bt.createdAt().desc()}),
                      receiver, std::move(onRows), std::move(onError));
}

QFuture<QList<SupportedBank>> BankingRepository::getSupportedBanks(QString country) {
    const auto& sb = m_db.supportedBanks();
    auto query = Select(sb).orderBy({sb.name().asc()});
    // An empty country and "Other" both skip the filter and return the banks of all countries.
    if (!country.isEmpty() && country != QStringLiteral("Other")) query.where(sb.country().equals(country));
    return m_db.get(std::move(query));
}

// Tells whether amount still fits under the account's daily limit on the given day. What was used
// is read from the journal, so entries of any source posted to the paired ledger account count,
// not only withdrawals. Credits on that asset account are money sent, debits money received.
// Nothing is reserved: the answer holds for the state this connection sees.
bool BankingRepository::withinLimit(Connection& c, const QString& bankAccountId, double amount, const QString& today,
                                    bool sending) const {
    const auto& ba = m_db.bankAccounts();
    const BankAccount account = singleRow(Select(ba).where(ba.id().equals(bankAccountId)), c);
    const double limit = sending ? account.dailySendLimit() : account.dailyReceiveLimit();
    // Zero or a negative limit means that there is no limit.
    if (limit <= 0) return true;
    // TOTAL gives 0.0 over no lines and always a real. A voided entry (a deleted expense, a
    // cancelled invoice) and the reversal that undid it moved no money: neither uses the limit.
    const QString sql = sending
        ? QStringLiteral("SELECT TOTAL(jl.credit) FROM journal_lines jl INNER JOIN journal_entries je ON je.id = jl.entry_id "
                         "WHERE jl.account_id = ? AND je.entry_date = ? AND jl.credit > 0 "
                         "AND je.status <> 'voided' AND je.source <> 'reversal'")
        : QStringLiteral("SELECT TOTAL(jl.debit) FROM journal_lines jl INNER JOIN journal_entries je ON je.id = jl.entry_id "
                         "WHERE jl.account_id = ? AND je.entry_date = ? AND jl.debit > 0 "
                         "AND je.status <> 'voided' AND je.source <> 'reversal'");
    // Journal lines are keyed by the ledger account, so the query takes accountId() and not the
    // bank account's own id.
    const ResultSet rows = c.select(sql, {SqlValue::text(account.accountId()), SqlValue::text(today)});
    const double used = std::get<double>(rows.first().at(0));
    // Whole cents, as the documents store them: reaching the limit exactly is allowed, and the
    // binary noise of summing doubles never refuses it.
    const auto cents = PostingRules::roundToCents;
    // With a limit of 1000 and 700 used, an amount of 300 passes and 300.01 does not. The sum is
    // rounded again because adding two rounded doubles can bring back a tiny error, as 0.1 + 0.2
    // does.
    return cents(cents(used) + cents(amount)) <= cents(limit);
}

// Takes an open connection, so a caller can check the limit in the same job as the writes that
// depend on it.
bool BankingRepository::canSend(Connection& c, const QString& bankAccountId, double amount, const QString& today) const {
    return withinLimit(c, bankAccountId, amount, today, true);
}

bool BankingRepository::canReceive(Connection& c, const QString& bankAccountId, double amount, const QString& today) const {
    return withinLimit(c, bankAccountId, amount, today, false);
}

// The day is fixed when the method is called, not when the job gets its turn, so a job that runs
// after midnight still checks the day of the request.
QFuture<bool> BankingRepository::canSend(QString bankAccountId, double amount) {
    return m_db.run([self = *this, id = std::move(bankAccountId), amount, today = todayDateText()](Connection& c) {
        return self.canSend(c, id, amount, today);
    });
}

QFuture<bool> BankingRepository::canReceive(QString bankAccountId, double amount) {
    return m_db.run([self = *this, id = std::move(bankAccountId), amount, today = todayDateText()](Connection& c) {
        return self.canReceive(c, id, amount, today);
    });
}

// Books money leaving a bank account, both in the ledger and on the account's statement, within
// one transaction. The date and the timestamp are taken once up front, so the journal entry and
// the statement line carry the same day.
QFuture<void> BankingRepository::withdraw(Withdrawal w) {
    const QString today = todayDateText();
    const QString now = nowTimestampText();
    return m_db.transaction([self = *this, w = std::move(w), today, now](Connection& c) {
        const auto& ba = self.m_db.bankAccounts();
        const BankAccount account = singleRow(Select(ba).where(ba.id().equals(w.bankAccountId)), c);
        // Must be read before the new line is inserted, otherwise the withdrawal would already be
        // included and would be subtracted twice below.
        const double before = self.getRealTimeBalance(c, w.bankAccountId);
        const QString description = QStringLiteral("Withdrawal: ") + w.description;
        std::optional<QString> entryId;
        // Without a ledger only the statement line is written and its entry id stays empty.
        if (self.m_gl) {
            // Two lines of equal amount keep the entry balanced: the target account is debited and
            // the bank's asset account credited. The entry is created first because the statement
            // line below stores its id.
            entryId = self.m_gl->createEntry(
                c, NewJournalEntry{.companyId = account.companyId(),
                                   .createdBy = w.createdBy,
                                   .currency = account.currency(),
                                   .description = description,
                                   .entryDate = today,
                                   .lines = {{.accountId = w.targetAccountId, .debit = w.amount, .description = w.description},
                                             {.accountId = account.accountId(),
                                              .credit = w.amount,
                                              .description = QStringLiteral("Bank Withdrawal")}},
                                   .source = QStringLiteral("bank"),
                                   .sourceId = w.bankAccountId});
            self.m_gl->postEntry(c, *entryId);
        }
        // A credit lowers the account, in line with getRealTimeBalance. The balance column records
        // the position right after this line, so 500 before a withdrawal of 120 stores 380. Live
        // balances are summed from debit and credit, so this figure does not feed back into them.
        c.insert(self.m_db.bankTransactions(), BankTransactionsCompanion::insert({.id = newId(),
                                                                             .bankAccountId = w.bankAccountId,
                                                                             .transactionDate = today,
                                                                             .description = description,
                                                                             .debit = 0.0,
                                                                             .credit = w.amount,
                                                                             .balance = before - w.amount,
                                                                             .entryId = entryId,
                                                                             .createdAt = now}));
    });
}

// Takes the first row of the users table without a filter or an order; the optional result allows
// for a table with no users.
QFuture<std::optional<User>> BankingRepository::actingUser() {
    return m_db.run([self = *this](Connection& c) { return Select(self.m_db.users()).first(c); });
}

}  // namespace kesto
