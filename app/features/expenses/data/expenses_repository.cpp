/*
 * Records and deletes expenses so that the expense row, its ledger entry and its bank statement
 * line change together. The calls that return a future run a database job, which uses the overload
 * taking a connection, and that overload writes inside one transaction. Ids tie the parts
 * together: the entry carries the expense id as its sourceId, and the bank line carries the
 * entry's id. Deletion follows those links back, so creation and deletion must agree on the source
 * text "expense".
 */
#include "features/expenses/data/expenses_repository.h"

#include "core/database/no_element_error.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/document_amounts.h"
#include "core/utils/posting_rules.h"

namespace kesto {

// gl is copied into m_gl rather than moved, because m_banking takes it too and both must work on
// the same ledger. The database is held by reference and has to outlive this object and its
// copies.
ExpensesRepository::ExpensesRepository(AppDatabase& database, std::shared_ptr<GLRepository> gl)
    : m_db(database), m_gl(gl), m_banking(database, gl) {}

QFuture<void> ExpensesRepository::create(NewExpense expense) {
    // The job captures a copy, so it does not depend on this instance still existing when it runs.
    ExpensesRepository self = *this;
    // The day is fixed when create is called, not when the job starts, so a payment made just
    // before midnight counts towards that day's sending limit.
    return m_db.run([self, expense = std::move(expense), today = todayDateText()](Connection& c) {
        self.create(c, expense, today);
    });
}

// Checks the input first and then does every write in one transaction. The parameter today serves
// only the sending limit; the entry and the bank line are dated with expenseDate, which may be
// another day.
QString ExpensesRepository::create(Connection& c, const NewExpense& typed, const QString& today) const {
    PostingRules::requireFinite(typed.amount, QStringLiteral("Amount"));
    // Stored and posted to the cent, as the lists show it.
    NewExpense in = typed;
    // Rounding comes before the limit check and the writes, so the expense row, both entry lines
    // and the bank line carry the identical amount.
    in.amount = expenseAmount(typed.amount);
    PostingRules::requireValidDate(in.expenseDate, QStringLiteral("Expense date"));
    // The id is made up front because both the expense row and the entry's sourceId need it.
    const QString expenseId = PostingRules::newId();
    const QString now = nowTimestampText();
    const bool fromBank = in.paidFrom == QStringLiteral("bank") && in.bankAccountId;
    return c.transaction([&](Connection& c) {
        // Checked inside the transaction but ahead of the first insert, so a refused payment has
        // written nothing.
        if (fromBank && !m_banking.canSend(c, *in.bankAccountId, in.amount, today)) throw AppException(sendLimitMessage);
        c.insert(m_db.expenses(), ExpensesCompanion::insert({.id = expenseId,
                                                             .companyId = in.companyId,
                                                             .expenseDate = in.expenseDate,
                                                             .accountId = in.accountId,
                                                             .paidFrom = in.paidFrom,
                                                             .bankAccountId = in.bankAccountId,
                                                             .description = in.description,
                                                             .amount = in.amount,
                                                             .createdBy = in.createdBy,
                                                             .createdAt = now}));
        QString creditAccount;
        // The credit side is the account the money leaves: the ledger account linked to the chosen
        // bank account, or else the company's cash account.
        if (fromBank) {
            const auto& ba = m_db.bankAccounts();
            creditAccount = singleRow(Select(ba).where(ba.id().equals(*in.bankAccountId)), c).accountId();
        } else {
            const auto& ac = m_db.accounts();
            const auto cash = Select(ac)
                                  .where(ac.companyId().equals(in.companyId) && ac.code().equals(QStringLiteral("1000")))
                                  .orderBy({ac.code().asc()})
                                  .first(c);
            // The expense row is already inserted here, so this refusal relies on the exception
            // leaving the transaction and undoing that row.
            if (!cash) throw AppException(noCashAccountMessage);
            creditAccount = cash->id();
        }
        const auto& co = m_db.companies();
        const Company company = singleRow(Select(co).where(co.id().equals(in.companyId)), c);
        // Both lines use the same amount, which keeps the entry balanced: 120.00 paid in cash
        // debits the category 120.00 and credits account 1000 with 120.00.
        const QString entryId = m_gl->createEntry(
            c, {.companyId = in.companyId,
                .createdBy = in.createdBy,
                .currency = company.baseCurrency(),
                .description = QStringLiteral("Expense: ") + in.description,
                .entryDate = in.expenseDate,
                .lines = {{.accountId = in.accountId, .debit = in.amount, .description = in.description},
                          {.accountId = creditAccount, .credit = in.amount, .description = QStringLiteral("Paid via ") + in.paidFrom}},
                .source = QStringLiteral("expense"),
                .sourceId = expenseId});
        // Posting matters for deletion as well: deleteExpense looks up entries with status
        // "posted" only.
        m_gl->postEntry(c, entryId);
        if (fromBank) {
            // The balance is read before the new line is inserted, and the line stores the balance
            // after payment: with 500.00 before and 120.00 paid, it holds 380.00.
            const double before = m_banking.getRealTimeBalance(c, *in.bankAccountId);
            c.insert(m_db.bankTransactions(), BankTransactionsCompanion::insert({.id = PostingRules::newId(),
                                                                                 .bankAccountId = *in.bankAccountId,
                                                                                 .transactionDate = in.expenseDate,
                                                                                 .description = QStringLiteral("Expense: ") + in.description,
                                                                                 .debit = 0.0,
                                                                                 .credit = in.amount,
                                                                                 .balance = before - in.amount,
                                                                                 .entryId = entryId,
                                                                                 .createdAt = now}));
        }
        return expenseId;
    });
}

QFuture<void> ExpensesRepository::deleteExpense(QString id) {
    ExpensesRepository self = *this;
    return m_db.run([self, id = std::move(id)](Connection& c) { self.deleteExpense(c, id); });
}

// Works from the stored rows alone: finds the expense, removes it, then reverses each posted entry
// and mirrors the bank lines that belong to it.
void ExpensesRepository::deleteExpense(Connection& c, const QString& id) const {
    const QString today = todayDateText();
    const QString now = nowTimestampText();
    c.transaction([&](Connection& c) {
        const auto& ex = m_db.expenses();
        const std::optional<Expense> expense = Select(ex).where(ex.id().equals(id)).first(c);
        if (!expense) return;
        // The row can go first because expense is a copy in memory; its createdBy and description
        // are still used below.
        c.deleteWhere(ex, ex.id().equals(id));

        // The acting user is the first user row, as for every posting; else who recorded it.
        const auto user = Select(m_db.users()).first(c);
        const QString actor = user ? user->id() : expense->createdBy();
        const auto& je = m_db.journalEntries();
        const QList<JournalEntry> entries = Select(je)
                                                .where(je.source().equals(QStringLiteral("expense")) && je.sourceId().equals(id)
                                                       && je.status().equals(QStringLiteral("posted")))
                                                .get(c);
        const auto& bt = m_db.bankTransactions();
        for (const JournalEntry& entry : entries) {
            const QString reversalId = m_gl->reverseEntry(c, entry.id(), actor);
            // A cash expense has no bank line, so this loop does nothing for it. The new lines
            // carry the reversal's id, not the original entry's.
            for (const BankTransaction& line : Select(bt).where(bt.entryId().equals(entry.id())).get(c)) {
                // Read afresh for each line, so that two lines on the same account build on each
                // other's balance.
                const double before = m_banking.getRealTimeBalance(c, line.bankAccountId());
                // Debit and credit change places: a payment line with credit 120.00 and debit 0
                // becomes debit 120.00 and credit 0, and a balance of 380.00 returns to 500.00.
                c.insert(bt, BankTransactionsCompanion::insert({.id = PostingRules::newId(),
                                                                .bankAccountId = line.bankAccountId(),
                                                                .transactionDate = today,
                                                                .description = QStringLiteral("Expense deleted: ") + expense->description(),
                                                                .debit = line.credit(),
                                                                .credit = line.debit(),
                                                                .balance = before + line.credit() - line.debit(),
                                                                .entryId = reversalId,
                                                                .createdAt = now}));
            }
        }
    });
}

Subscription ExpensesRepository::watchAll(const QString& companyId, QObject* receiver,
                                          std::function<void(const QList<Expense>&)> onRows,
                                          std::function<void(std::exception_ptr)> onError) const {
    // Dates are stored as "yyyy-MM-dd", so descending text order is also newest date first.
    const auto& ex = m_db.expenses();
    return m_db.watch(Select(ex).where(ex.companyId().equals(companyId)).orderBy({ex.expenseDate().desc()}), receiver,
                      std::move(onRows), std::move(onError));
}

}  // namespace kesto
