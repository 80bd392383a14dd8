/*
 * Runs the expenses repository against real books and checks what each operation leaves in the
 * expenses table, the journal and the bank statement. Creating an expense debits its category and
 * credits cash or the bank's own account; deleting it posts a reversal and an offsetting bank
 * line. The limit tests fill a bank's daily allowance and probe its edge through both create and
 * canSend. The failure tests compare footprints or row counts to show that a refused operation
 * leaves nothing half done.
 */
#include "features/expenses/data/expenses_repository.h"

#include "posting_books.h"
#include "core/utils/posting_rules.h"

#include <limits>

namespace kesto {
namespace {

using testing::await;
using testing::failureOf;
using testing::Leg;

class ExpensesRepositoryTest : public testing::PostingBooks {
protected:
    // Builds a valid input whose paidFrom follows the bank argument, so a test that needs the two
    // to disagree must overwrite the field afterwards.
    NewExpense expense(double amount, std::optional<QString> bank = std::nullopt,
                       const QString& date = QStringLiteral("2026-06-03")) {
        return {.accountId = acc("6300"), .amount = amount, .bankAccountId = bank, .companyId = shop, .createdBy = user,
                .description = QStringLiteral("Fuel"), .expenseDate = date,
                .paidFrom = bank ? QStringLiteral("bank") : QStringLiteral("cash")};
    }
};

TEST_F(ExpensesRepositoryTest, CreatePostsTheCategoryAgainstCashOrTheBanksOwnAccount) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 200.0);
    // Says "bank" but names no account: the money is credited to cash account 1000, while the
    // line's text still follows paidFrom.
    NewExpense bankWithoutAccount = expense(20);
    bankWithoutAccount.paidFrom = QStringLiteral("bank");
    struct Case {
        const char* name;
        NewExpense input;
        QList<Leg> legs;
        QString creditText;
        // The statement's length after this case, counted over all cases so far: the third adds no
        // line and leaves it at 1.
        qsizetype bankLines;
    } cases[] = {
        {"cash", expense(50), {{"6300", 'D', 50}, {"1000", 'C', 50}}, QStringLiteral("Paid via cash"), 0},
        {"bank", expense(50, bank.id()), {{"6300", 'D', 50}, {"1000-MAIN", 'C', 50}}, QStringLiteral("Paid via bank"), 1},
        {"bank named but no account: cash", bankWithoutAccount, {{"6300", 'D', 20}, {"1000", 'C', 20}},
         QStringLiteral("Paid via bank"), 1},
    };
    for (const Case& k : cases) {
        await(expenses->create(k.input));
        // Takes the latest expense entry, so each case must be checked before the next one is
        // created.
        const JournalEntry e = entriesFrom(QStringLiteral("expense")).last();
        EXPECT_EQ(legs(e.id()), k.legs) << k.name;
        EXPECT_EQ(e.status(), QStringLiteral("posted"));
        EXPECT_EQ(e.description(), QStringLiteral("Expense: Fuel"));
        EXPECT_EQ(e.currency(), QStringLiteral("PKR"));
        EXPECT_EQ(e.entryDate(), QStringLiteral("2026-06-03"));
        EXPECT_EQ(await(gl->getLinesForEntry(e.id())).last().description(), k.creditText) << k.name;
        EXPECT_EQ(statement(bank.id()).size(), k.bankLines) << k.name;
    }
    const auto stored = rows(db->expenses());
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1].paidFrom(), QStringLiteral("bank"));
    EXPECT_EQ(stored[1].bankAccountId(), bank.id());
    // The expense stays "pending" with no entryId although its entry is posted; the link runs the
    // other way, from the entry's sourceId to the expense.
    EXPECT_EQ(stored[1].status(), QStringLiteral("pending"));
    EXPECT_EQ(stored[1].entryId(), std::nullopt);
    EXPECT_EQ(entriesFrom(QStringLiteral("expense"))[1].sourceId(), stored[1].id());
    const BankTransaction line = statement(bank.id()).first();
    // A credit lowers the bank's running balance: 200 - 50 = 150.
    EXPECT_DOUBLE_EQ(line.credit(), 50.0);
    EXPECT_DOUBLE_EQ(line.balance(), 150.0);
    EXPECT_EQ(line.transactionDate(), QStringLiteral("2026-06-03"));  // the expense's date, not today
    EXPECT_EQ(line.description(), QStringLiteral("Expense: Fuel"));
    EXPECT_TRUE(everyEntryBalances());
}

TEST_F(ExpensesRepositoryTest, TheDailySendLimitBlocksOnlyWhatWouldExceedIt) {
    // A send limit of 0 means no limit. The 5000 below also exceeds the opening 1000, so the
    // balance does not block an expense either.
    const BankAccount unlimited = addBank(QStringLiteral("Open"), 1000.0, 0.0);
    const BankAccount limited = addBank(QStringLiteral("Tight"), 1000.0, 100.0);
    await(expenses->create(expense(5000, unlimited.id(), QStringLiteral("2026-06-15"))));
    await(expenses->create(expense(80, limited.id(), QStringLiteral("2026-06-15"))));
    const auto before = footprint();
    // 80 + 30 = 110 is over the limit of 100 and must leave no trace. The 20 afterwards brings the
    // day to exactly 100, which passes only if the refused 30 was not counted.
    EXPECT_EQ(failureOf(expenses->create(expense(30, limited.id(), QStringLiteral("2026-06-15")))),
              ExpensesRepository::sendLimitMessage.toStdString());
    EXPECT_EQ(footprint(), before);
    await(expenses->create(expense(20, limited.id(), QStringLiteral("2026-06-15"))));
}

// Limits compare whole cents: sums that reach the limit exactly pass whatever binary makes of
// their sum, and one cent more is refused.
TEST_F(ExpensesRepositoryTest, DailyLimitsAreReachedExactlyToTheCent) {
    // In each case the earlier amounts and the last add up to the limit. As doubles, 0.10 + 0.10 +
    // 0.10 comes out slightly above 0.30, so a plain comparison would refuse the last payment.
    const struct {
        double limit;
        QList<double> earlier;
        double last;
    } cases[] = {
        {1000.00, {59.20, 513.20}, 427.60},
        {1000.00, {34.60, 859.70}, 105.70},
        {1000.00, {333.33, 333.33}, 333.34},
        {0.30, {0.10, 0.10}, 0.10},
        {100.00, {}, 100.00},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        // Each case gets its own bank, so amounts sent in one case do not use up the next one's
        // limit.
        const BankAccount bank = addBank(QStringLiteral("Bank %1").arg(++n), 5000.0, c.limit);
        for (double amount : c.earlier) await(expenses->create(expense(amount, bank.id(), QStringLiteral("2026-06-15"))));
        // Adding 0.01 to a double can leave a stray fraction, so the sum is rounded before canSend
        // sees it. The create below passes the unrounded sum and must be refused all the same.
        EXPECT_FALSE(await(banking->canSend(bank.id(), PostingRules::roundToCents(c.last + 0.01))));
        EXPECT_EQ(failureOf(expenses->create(expense(c.last + 0.01, bank.id(), QStringLiteral("2026-06-15")))),
                  ExpensesRepository::sendLimitMessage.toStdString());
        // The exact remainder is tried after the refusal, which shows that the refused attempt
        // used none of the limit. Once it is spent, a single cent is too much.
        EXPECT_TRUE(await(banking->canSend(bank.id(), c.last)));
        await(expenses->create(expense(c.last, bank.id(), QStringLiteral("2026-06-15"))));
        EXPECT_FALSE(await(banking->canSend(bank.id(), 0.01)));
    }
}

// A deleted expense moved no money: neither it nor the reversal that undoes it uses the day's
// limits.
TEST_F(ExpensesRepositoryTest, ADeletedExpenseFreesItsLimit) {
    // Opening balance 5000, send limit 1000, receive limit 100. The receive limit is far below the
    // expense of 900, so the delete would break it if the money coming back counted as received.
    const BankAccount bank = addBank(QStringLiteral("Main"), 5000.0, 1000.0, 100.0);
    await(expenses->create(expense(900, bank.id(), QStringLiteral("2026-06-15"))));
    // 900 + 100.01 = 1000.01, one cent over the send limit.
    EXPECT_FALSE(await(banking->canSend(bank.id(), 100.01)));
    await(expenses->deleteExpense(rows(db->expenses()).first().id()));
    EXPECT_TRUE(await(banking->canSend(bank.id(), 1000.0)));
    EXPECT_TRUE(await(banking->canReceive(bank.id(), 100.0)));
    await(expenses->create(expense(1000, bank.id(), QStringLiteral("2026-06-15"))));
    EXPECT_FALSE(await(banking->canSend(bank.id(), 0.01)));
}

TEST_F(ExpensesRepositoryTest, FailuresLeaveNoExpenseEntryOrBankLine) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 200.0);
    // 2026 is not a leap year, so this date is well formed but names no day.
    NewExpense badDate = expense(10, std::nullopt, QStringLiteral("2026-02-29"));
    NewExpense unknownBank = expense(10, QStringLiteral("gone"));
    struct Case {
        const char* name;
        NewExpense input;
        std::string message;  // empty: any failure
    } cases[] = {
        {"not a number", expense(std::numeric_limits<double>::quiet_NaN()), "Amount must be a number."},
        {"no such day", badDate, "Expense date must be a valid date (YYYY-MM-DD)."},
        {"unknown bank account", unknownBank, "Bad state: No element"},
    };
    for (const Case& k : cases) EXPECT_EQ(failureOf(expenses->create(k.input)), k.message) << k.name;
    // The footprint is ten numbers, all still zero: the bank account added above is not part of
    // it.
    EXPECT_EQ(footprint(), (QList<qint64>(10, 0)));

    // Makes the bank line impossible to write, so create fails partway through its work. The
    // expense and its journal entry must then be missing too.
    refuseInserts(QStringLiteral("bank_transactions"));
    EXPECT_NE(failureOf(expenses->create(expense(10, bank.id()))), "");
    EXPECT_EQ(footprint(), (QList<qint64>(10, 0)));

    // A cash expense writes no bank line, so the refusal set above does not interfere here; what
    // stops this one is the missing account 1000.
    deleteAccount(QStringLiteral("1000"));
    EXPECT_EQ(failureOf(expenses->create(expense(10))), ExpensesRepository::noCashAccountMessage.toStdString());
    EXPECT_EQ(footprint(), (QList<qint64>(10, 0)));
}

TEST_F(ExpensesRepositoryTest, DeletingReversesTheEntryAndOffsetsTheBankLine) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 200.0);
    await(expenses->create(expense(50, bank.id())));
    await(expenses->create(expense(30)));
    const auto stored = rows(db->expenses());
    // Deletes in stored order, which is why reversals[0] below belongs to the bank expense and
    // reversals[1] to the cash one.
    for (const Expense& e : stored) await(expenses->deleteExpense(e.id()));

    EXPECT_EQ(count(db->expenses()), 0);
    const auto reversals = entriesFrom(QStringLiteral("reversal"));
    ASSERT_EQ(reversals.size(), 2);
    // A reversal repeats the original legs with debit and credit swapped. The original entry is
    // kept and marked "voided".
    EXPECT_EQ(legs(reversals[0].id()), (QList<Leg>{{"6300", 'C', 50}, {"1000-MAIN", 'D', 50}}));
    EXPECT_EQ(legs(reversals[1].id()), (QList<Leg>{{"6300", 'C', 30}, {"1000", 'D', 30}}));
    for (const JournalEntry& e : entriesFrom(QStringLiteral("expense"))) EXPECT_EQ(e.status(), QStringLiteral("voided"));
    EXPECT_DOUBLE_EQ(await(gl->getAccountBalance(acc("6300"))), 0.0);
    // The ledger returns to 0 while the statement returns to 200: the opening balance shows on the
    // bank's side but not in this ledger account.
    EXPECT_DOUBLE_EQ(await(gl->getAccountBalance(bank.accountId())), 0.0);

    const auto lines = statement(bank.id());
    ASSERT_EQ(lines.size(), 2);
    // The offsetting line is a debit, which raises the balance from 150 back to 200. It carries
    // its own date, not the expense's 2026-06-03, and points to the reversal instead of the
    // original entry.
    EXPECT_DOUBLE_EQ(lines[1].debit(), 50.0);
    EXPECT_DOUBLE_EQ(lines[1].balance(), 200.0);
    EXPECT_EQ(lines[1].transactionDate(), QStringLiteral("2026-06-15"));
    EXPECT_EQ(lines[1].entryId(), reversals[0].id());
    EXPECT_EQ(lines[1].description(), QStringLiteral("Expense deleted: Fuel"));
    EXPECT_DOUBLE_EQ(await(banking->getRealTimeBalance(bank.id())), 200.0);
    EXPECT_TRUE(everyEntryBalances());

    const auto before = footprint();
    await(expenses->deleteExpense(stored[0].id()));  // already gone: nothing happens
    EXPECT_EQ(footprint(), before);
}

TEST_F(ExpensesRepositoryTest, AFailedDeleteKeepsTheExpenseAndItsPostedEntry) {
    const BankAccount bank = addBank(QStringLiteral("Main"), 200.0);
    await(expenses->create(expense(50, bank.id())));
    // Set only after the expense exists, so it hits the offsetting line that the delete has to
    // write. The failure must also undo the removal of the expense, the voiding and the reversal.
    refuseInserts(QStringLiteral("bank_transactions"));
    EXPECT_NE(failureOf(expenses->deleteExpense(rows(db->expenses()).first().id())), "");
    EXPECT_EQ(count(db->expenses()), 1);
    EXPECT_EQ(entriesFrom(QStringLiteral("expense")).first().status(), QStringLiteral("posted"));
    EXPECT_TRUE(entriesFrom(QStringLiteral("reversal")).isEmpty());
}

TEST_F(ExpensesRepositoryTest, WatchAllListsNewestDateFirstAndFollowsDeletes) {
    QList<QList<Expense>> seen;
    // Every delivery is kept as its own snapshot. The subscription is held in a local so that it
    // lasts until the test ends.
    Subscription s = expenses->watchAll(shop, db.get(), [&](const QList<Expense>& r) { seen.append(r); });
    // The older date is created first, so newest-first order cannot come from insertion order.
    await(expenses->create(expense(5, std::nullopt, QStringLiteral("2026-01-02"))));
    await(expenses->create(expense(6, std::nullopt, QStringLiteral("2026-04-02"))));
    ASSERT_TRUE(testing::waitUntil([&] { return !seen.isEmpty() && seen.last().size() == 2; }));
    EXPECT_EQ(seen.last()[0].expenseDate(), QStringLiteral("2026-04-02"));
    await(expenses->deleteExpense(seen.last()[0].id()));
    ASSERT_TRUE(testing::waitUntil([&] { return seen.last().size() == 1; }));
}

}  // namespace
}  // namespace kesto
