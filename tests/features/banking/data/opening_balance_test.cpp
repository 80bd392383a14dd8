// A new bank account's opening balance enters the ledger, so the chart of accounts and the
// bank statement tell the same balance and the ledger stays balanced.
#include "features/general_ledger/data/accounts_repository.h"
#include "features/general_ledger/data/gl_engine.h"
#include "features/reports/data/reports_repository.h"

#include "posting_books.h"

namespace kesto {
namespace {

using testing::await;

// The tests read one bank's balance along three routes and compare them: the chart of accounts
// through chartBalance, the newest statement row through lastStatementBalance, and
// getRealTimeBalance of the banking repository. A difference between two of them shows which side
// missed the opening or the withdrawal.
class OpeningBalanceTest : public testing::PostingBooks {
protected:
    // An unknown id records a failure and then returns 0.0, so the calling test runs on but cannot
    // pass, even where it expects a zero balance.
    double chartBalance(const QString& accountId) {
        for (const AccountWithBalance& a : await(AccountsRepository(*db).getAllWithBalances(shop, *gl)))
            if (a.account.id() == accountId) return a.balance;
        ADD_FAILURE() << "no account " << accountId.toStdString();
        return 0.0;
    }
    // Debit-normal balances (assets, expenses) against credit-normal ones over the whole chart.
    std::pair<double, double> ledgerSides() {
        double debit = 0.0, credit = 0.0;
        // Amounts keep their sign on the account's normal side, so an overdrawn bank lowers the
        // debit total. After the first case that total is 3800 left in the bank plus 1200 of
        // expense, 5000 in all, against 5000 of equity.
        for (const AccountWithBalance& a : await(AccountsRepository(*db).getAllWithBalances(shop, *gl)))
            (GLEngine::isDebitNormal(a.account.type()) ? debit : credit) += a.balance;
        return {debit, credit};
    }
    void withdraw(const BankAccount& bank, double amount, const QString& target) {
        await(banking->withdraw({.bankAccountId = bank.id(), .description = QStringLiteral("Rent"),
                                 .targetAccountId = target, .createdBy = user, .amount = amount}));
    }
    double lastStatementBalance(const BankAccount& bank) {
        const auto lines = await(db->run([&](Connection& c) {
            const auto& bt = db->bankTransactions();
            return Select(bt).where(bt.bankAccountId().equals(bank.id())).orderBy({bt.createdAt().desc()}).get(c);
        }));
        // The opening has no statement row, so an account without rows falls back on its stored
        // opening balance.
        return lines.isEmpty() ? bank.openingBalance() : lines.first().balance();
    }
};

TEST_F(OpeningBalanceTest, ChartAndStatementAgreeAfterWithdrawalsAndTheBooksBalance) {
    struct Case {
        const char* name;
        double opening;
        double withdrawn;
        double expected;
    };
    const Case cases[] = {
        {"Main", 5000.0, 1200.0, 3800.0},
        {"Overdrawn", 100.0, 350.25, -250.25},
        {"Empty", 0.0, 40.0, -40.0},
        {"Typed In Debt", -80.0, 20.0, -100.0},  // the form takes digits only; the repository more
    };
    double openings = 0.0;
    // The cases share one set of books, so the side totals checked in a round cover the earlier
    // rounds too, and the openings add up to 5000 + 100 + 0 - 80 = 5020 in equity.
    for (const Case& k : cases) {
        const BankAccount bank = addBank(QString::fromLatin1(k.name), k.opening);
        withdraw(bank, k.withdrawn, acc("6100"));
        openings += k.opening;
        const double statement = await(banking->getRealTimeBalance(bank.id()));
        EXPECT_NEAR(statement, k.expected, 1e-9) << k.name;
        EXPECT_NEAR(lastStatementBalance(bank), k.expected, 1e-9) << k.name;
        EXPECT_NEAR(chartBalance(bank.accountId()), statement, 1e-9) << k.name;
        const auto [debit, credit] = ledgerSides();
        EXPECT_NEAR(debit, credit, 1e-9) << k.name;
    }
    // The owner's equity holds the openings; the bank has no statement line for them.
    EXPECT_NEAR(chartBalance(acc("3000")), openings, 1e-9);
    const QList<JournalEntry> opened = entriesFrom(BankingRepository::openingSource);
    ASSERT_EQ(opened.size(), 3);  // none for the zero opening
    for (const JournalEntry& e : opened) {
        EXPECT_EQ(e.status(), QStringLiteral("posted"));
        EXPECT_EQ(e.entryDate(), QStringLiteral("2026-06-15"));
        EXPECT_EQ(e.createdBy(), user);
    }
    const BankAccount main = rows(db->bankAccounts()).first();
    // The entry's source id is the bank account's id; searching by it keeps the test free of the
    // order in which entries come back.
    const auto mainEntry = std::find_if(opened.begin(), opened.end(), [&](const JournalEntry& e) { return e.sourceId() == main.id(); });
    ASSERT_NE(mainEntry, opened.end());
    EXPECT_EQ(mainEntry->description(), QStringLiteral("Opening balance: Meezan Bank - Main"));
    EXPECT_EQ(legs(mainEntry->id()), (QList<testing::Leg>{{"1000-MAIN", 'D', 5000.0}, {"3000", 'C', 5000.0}}));
    EXPECT_TRUE(everyEntryBalances());
    EXPECT_EQ(count(db->bankTransactions()), 4);  // the four withdrawals only

    // The report's trial balance still balances and shows the statement's figure.
    const TrialBalanceReport tb = await(ReportsRepository(*db).getTrialBalance(shop, QStringLiteral("2026-06-15")));
    EXPECT_NEAR(tb.totalDebit, tb.totalCredit, 1e-9);
    double banks = 0.0, expected = 0.0;
    // The four bank accounts share one line name, so their lines are summed: 3800 - 250.25 - 40 -
    // 100 = 3409.75. Debit minus credit gives the overdrawn ones their negative sign.
    for (const TrialBalanceLine& l : tb.lines)
        if (l.name == QStringLiteral("Meezan Bank")) banks += l.debit - l.credit;
    for (const Case& k : cases) expected += k.expected;
    EXPECT_NEAR(banks, expected, 1e-9);
}

TEST_F(OpeningBalanceTest, AnOpeningBalanceIsNeitherSentNorReceivedThatDay) {
    // The openings lie fifty times beyond the daily limits of 100, one in each direction. Were
    // they counted as the day's movement, the first account could receive nothing more and the
    // second could send nothing more. The limit itself is still allowed: 100.00 passes and 100.01
    // does not.
    const BankAccount rich = addBank(QStringLiteral("Rich"), 5000.0, 100.0, 100.0);
    const BankAccount poor = addBank(QStringLiteral("Poor"), -5000.0, 100.0, 100.0);
    for (const BankAccount& b : {rich, poor}) {
        EXPECT_TRUE(await(banking->canReceive(b.id(), 100.0))) << b.accountName().toStdString();
        EXPECT_FALSE(await(banking->canReceive(b.id(), 100.01))) << b.accountName().toStdString();
        EXPECT_TRUE(await(banking->canSend(b.id(), 100.0))) << b.accountName().toStdString();
    }
    // What is sent that day still counts.
    withdraw(rich, 60.0, acc("6100"));
    // 60 already sent plus 40 reaches the limit of 100 exactly; one cent more goes over it.
    EXPECT_TRUE(await(banking->canSend(rich.id(), 40.0)));
    EXPECT_FALSE(await(banking->canSend(rich.id(), 40.01)));
}

TEST_F(OpeningBalanceTest, WithoutAnOwnersEquityTheFirstEquityAccountTakesItOrNothingIsPosted) {
    // A chart without "3000": the first equity account by code.
    await(db->run([&](Connection& c) {
        const auto& ac = db->accounts();
        c.deleteWhere(ac, ac.id().equals(acc("3000")));
    }));
    const BankAccount first = addBank(QStringLiteral("First"), 700.0);
    EXPECT_NEAR(chartBalance(acc("3900")), 700.0, 1e-9);
    EXPECT_NEAR(chartBalance(first.accountId()), 700.0, 1e-9);

    // No equity account at all, or no user to post as: the account opens without an entry.
    await(db->run([&](Connection& c) {
        const auto& ac = db->accounts();
        c.deleteWhere(ac, ac.id().equals(acc("3900")));
    }));
    addCompany(QStringLiteral("other"));  // a second company's equity is never used
    // Counted after the second company is set up, so whatever that setup writes cannot disturb the
    // comparison.
    const qint64 before = count(db->journalEntries());
    addBank(QStringLiteral("Second"), 300.0);
    EXPECT_EQ(count(db->journalEntries()), before);
    await(db->run([&](Connection& c) { c.execute(QStringLiteral("DELETE FROM users")); }));
    // Created for the company that still has its equity account, so the missing user alone
    // explains why no entry appears.
    await(banking->create({.accountName = QStringLiteral("Third"), .bankName = QStringLiteral("Meezan Bank"),
                           .companyId = QStringLiteral("other"), .currency = QStringLiteral("PKR"), .openingBalance = 50.0}));
    EXPECT_EQ(count(db->journalEntries()), before);
    EXPECT_EQ(count(db->bankAccounts()), 3);
}

TEST_F(OpeningBalanceTest, AFailedOpeningEntryLeavesNoAccountBehind) {
    // The trigger makes the first journal line fail, whichever rows were written before it. The
    // counts below then show that those were rolled back: a ledger account left behind would raise
    // the chart above its 33 accounts.
    await(db->run([](Connection& c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_lines BEFORE INSERT ON journal_lines BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));
    EXPECT_THROW(addBank(QStringLiteral("Main"), 1000.0), SqliteError);
    EXPECT_EQ(count(db->bankAccounts()), 0);
    EXPECT_EQ(count(db->journalEntries()), 0);
    EXPECT_EQ(count(db->accounts()), 33);
}

}  // namespace
}  // namespace kesto
