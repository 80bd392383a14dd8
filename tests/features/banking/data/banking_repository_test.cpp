/*
 * Checks bank accounts, their limits, withdrawals and live lists against a real database and
 * ledger. Money is recorded twice: statement lines make up a bank's own balance, while journal
 * lines make up its ledger account's balance and the use of its daily limits. A withdrawal through
 * a repository with a ledger writes both or neither. The fixture's helpers write rows on one side
 * only, so a test can show which side a figure comes from. Plain calls are awaited to their end;
 * lists and cells update later, so tests wait for the value they expect.
 */
#include "features/banking/data/banking_providers.h"
#include "features/banking/data/banking_repository.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/data/gl_repository.h"

#include "core/database/no_element_error.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

#include <QUuid>
#include <limits>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

// Owns the chart and, unless a test says otherwise, the bank accounts.
const QString company = QStringLiteral("c1");

// A real database file, the ledger, and a small chart; the fake clock says 2026-06-15.
class BankingTest : public testing::KestoTest {
protected:
    // The database comes first because the ledger and the repository are both built on it, and the
    // chart is written through it. The repository shares the ledger that the tests read from, so
    // both see the same entries.
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
        gl = std::make_shared<GLRepository>(*db);
        repo = std::make_unique<BankingRepository>(*db, gl);
        drawings = addAccount("3100", "equity");
        expense = addAccount("5000", "expense");
    }
    void TearDown() override {
        // The watch ends before the database closes, so no list is run against a closing one.
        subscription.reset();
        await(db->close());
        KestoTest::TearDown();
    }

    QString addAccount(const QString& code, const QString& type) {
        // The id follows from the code: "3100" becomes "acc-3100".
        const QString id = QStringLiteral("acc-") + code;
        await(db->run([&](Connection& c) {
            c.insert(db->accounts(), AccountsCompanion::insert({.id = id,
                                                                .companyId = company,
                                                                .code = code,
                                                                .name = QStringLiteral("Account ") + code,
                                                                .type = type,
                                                                .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
        }));
        return id;
    }
    // Creates a bank account and returns its row.
    BankAccount createBank(const QString& name, double opening = 0.0, double sendLimit = 0.0, double receiveLimit = 0.0,
                           const QString& owner = company, std::optional<QString> bankId = std::nullopt) {
        // With a bankId the same text also serves as the bank's name; without one the name is
        // "Hand Bank", as if typed by hand.
        await(repo->create({.accountName = name,
                            .bankId = bankId,
                            .bankName = bankId.value_or(QStringLiteral("Hand Bank")),
                            .companyId = owner,
                            .currency = QStringLiteral("PKR"),
                            .dailyReceiveLimit = receiveLimit,
                            .dailySendLimit = sendLimit,
                            .openingBalance = opening}));
        // The row is found again by name and owner, so names must differ within one company, or an
        // earlier account may come back instead.
        return *await(db->run([&](Connection& c) {
            const auto& ba = db->bankAccounts();
            return Select(ba).where(ba.accountName().equals(name) && ba.companyId().equals(owner)).first(c);
        }));
    }
    // Writes a statement line alone, with no journal entry. The stored balance is always 0, so a
    // right total can only come from adding up debits and credits.
    void addTransaction(const QString& bankAccountId, double debit, double credit) {
        await(db->run([&](Connection& c) {
            c.insert(db->bankTransactions(),
                     BankTransactionsCompanion::insert({.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                        .bankAccountId = bankAccountId,
                                                        .transactionDate = QStringLiteral("2026-06-15"),
                                                        .description = QStringLiteral("line"),
                                                        .debit = debit,
                                                        .credit = credit,
                                                        .balance = 0.0,
                                                        .createdAt = QStringLiteral("2026-06-15T10:00:00.000")}));
        }));
    }
    // An entry debiting `debitAccount` and crediting `creditAccount`, posted unless draft.
    void ledgerEntry(const QString& debitAccount, const QString& creditAccount, double amount, const QString& date,
                     bool posted = true) {
        // Writes to the ledger alone: the bank's statement gets no line. Debit and credit carry
        // the same amount, so the entry balances.
        const QString id = await(gl->createEntry({.companyId = company,
                                                  .createdBy = QStringLiteral("u1"),
                                                  .currency = QStringLiteral("PKR"),
                                                  .description = QStringLiteral("entry"),
                                                  .entryDate = date,
                                                  .lines = {{.accountId = debitAccount, .debit = amount},
                                                            {.accountId = creditAccount, .credit = amount}},
                                                  .source = QStringLiteral("manual")}));
        if (posted) await(gl->postEntry(id));
    }
    // No order is asked for, so a test with several lines must not rely on their positions.
    QList<BankTransaction> statement(const QString& bankAccountId) {
        return await(db->run([&](Connection& c) {
            const auto& bt = db->bankTransactions();
            return Select(bt).where(bt.bankAccountId().equals(bankAccountId)).get(c);
        }));
    }
    // Counts entries of every company and status, drafts included.
    qint64 entryCount() {
        return await(db->run([&](Connection& c) { return Select(db->journalEntries()).count(c); }));
    }
    // Makes every insert into the table fail, as a full disk or a broken file would.
    void refuseInserts(const QString& table) {
        // RAISE(ABORT) undoes only the failing statement and leaves the surrounding transaction
        // open. Rows written earlier in it therefore vanish only if the repository rolls back,
        // which is what the callers test. The trigger stays for the rest of the test.
        await(db->run([&](Connection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_") + table + QStringLiteral(" BEFORE INSERT ON ") + table
                      + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }));
    }

    // Declared first and so destroyed last, after the ledger and the repository built on it.
    std::unique_ptr<AppDatabase> db;
    std::shared_ptr<GLRepository> gl;
    std::unique_ptr<BankingRepository> repo;
    QString drawings, expense;
    // Kept in the fixture so that TearDown can end it even when a test stops early at an ASSERT.
    Subscription subscription;
};

// Spaces, hyphens, slashes and hashes are dropped, not replaced: "Main a/c 01" becomes MAINAC01
// behind the fixed "1000-". A name with nothing usable leaves the bare prefix.
TEST_F(BankingTest, LedgerCodeKeepsOnlyAsciiLettersAndDigitsUpperCased) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Current-Acct #2  ", "1000-CURRENTACCT2"},
        {"Main a/c 01", "1000-MAINAC01"},
        {"#-/ ", "1000-"},
        {"", "1000-"},
        {"Caf\xc3\xa9 \xd9\xa3 9", "1000-CAF9"},  // accented and Arabic-Indic digits dropped
    };
    // The escapes in the last case are UTF-8 bytes, so they must be decoded as such to become the
    // accented letter and the Arabic-Indic digit.
    for (const auto& [name, code] : cases) EXPECT_EQ(BankingRepository::ledgerCode(QString::fromUtf8(name)), code) << name;
}

TEST_F(BankingTest, CreateWritesTheBankAccountWithItsOwnSystemLedgerAccount) {
    // The padding in the name shows that only the ledger code is cleaned up; the name itself is
    // stored as given.
    const BankAccount bank = createBank(QStringLiteral("  Current-Acct #2  "), 1000.0, 50.0, 70.0);
    const Account ledger = *await(db->run([&](Connection& c) {
        return Select(db->accounts()).where(db->accounts().id().equals(bank.accountId())).first(c);
    }));
    EXPECT_EQ(ledger.code(), QStringLiteral("1000-CURRENTACCT2"));
    // Bank name, " - " and the untouched account name, hence the three spaces after the hyphen.
    EXPECT_EQ(ledger.name(), QStringLiteral("Hand Bank -   Current-Acct #2  "));
    EXPECT_EQ(ledger.type(), QStringLiteral("asset"));
    EXPECT_TRUE(ledger.isSystem());
    EXPECT_TRUE(ledger.isActive());
    EXPECT_EQ(ledger.companyId(), company);
    EXPECT_EQ(bank.accountName(), QStringLiteral("  Current-Acct #2  "));
    EXPECT_EQ(bank.openingBalance(), 1000.0);
    EXPECT_EQ(bank.dailySendLimit(), 50.0);
    EXPECT_EQ(bank.dailyReceiveLimit(), 70.0);
    // What an account gets when the caller names no type.
    EXPECT_EQ(bank.accountType(), QStringLiteral("savings"));
    EXPECT_EQ(bank.accountNumber(), std::nullopt);
    EXPECT_EQ(bank.bankId(), std::nullopt);
    // No user to post the opening balance as: no entry; and never a statement line.
    EXPECT_EQ(entryCount(), 0);
    EXPECT_TRUE(statement(bank.id()).isEmpty());
}

TEST_F(BankingTest, CreateLeavesNeitherRowWhenTheSecondInsertFails) {
    // The ledger account is written before the bank account, so refusing the second insert shows
    // whether the first one is taken back.
    refuseInserts(QStringLiteral("bank_accounts"));
    EXPECT_THROW(createBank(QStringLiteral("Main")), SqliteError);
    const qint64 ledgerAccounts = await(db->run([&](Connection& c) { return Select(db->accounts()).count(c); }));
    EXPECT_EQ(ledgerAccounts, 2);  // only the chart of the fixture
}

TEST_F(BankingTest, RealTimeBalanceIsOpeningPlusDebitsMinusCredits) {
    // Traced by hand: 1000 + 500 - 200 = 1300 here, and 5 - 99 = -94 for the other bank, whose
    // line must not leak into this one.
    const BankAccount bank = createBank(QStringLiteral("Main"), 1000.0);
    const BankAccount other = createBank(QStringLiteral("Other"), 5.0);
    addTransaction(bank.id(), 500.0, 0.0);
    addTransaction(bank.id(), 0.0, 200.0);
    addTransaction(other.id(), 0.0, 99.0);
    EXPECT_DOUBLE_EQ(await(repo->getRealTimeBalance(bank.id())), 1300.0);
    EXPECT_DOUBLE_EQ(await(repo->getRealTimeBalance(other.id())), -94.0);
    // An unknown id is an error, not a balance of zero.
    EXPECT_THROW(await(repo->getRealTimeBalance(QStringLiteral("missing"))), NoElementError);
    EXPECT_THROW(await(repo->getById(QStringLiteral("missing"))), NoElementError);
    EXPECT_EQ(await(repo->getById(bank.id())), bank);
}

// Seen from the bank's ledger account, a credit is money sent and a debit is money received. Each
// direction is counted against its own limit.
TEST_F(BankingTest, DailyLimitsCountTodaysLinesOnTheBanksLedgerAccountOnly) {
    const BankAccount limited = createBank(QStringLiteral("Limited"), 0.0, 1000.0, 500.0);
    const BankAccount otherBank = createBank(QStringLiteral("Other"), 0.0, 1000.0, 500.0);
    const BankAccount noLimit = createBank(QStringLiteral("Free"), 0.0, 0.0, 0.0);
    const BankAccount negative = createBank(QStringLiteral("Negative"), 0.0, -1.0, -1.0);
    const QString today = QStringLiteral("2026-06-15"), yesterday = QStringLiteral("2026-06-14");
    const QString bankLedger = limited.accountId();
    // Sent today: 400 posted and 200 in a draft (every status counts) = 600.
    ledgerEntry(expense, bankLedger, 400.0, today);
    ledgerEntry(expense, bankLedger, 200.0, today, false);
    // Received today: 100.
    ledgerEntry(bankLedger, drawings, 100.0, today);
    // Neither yesterday's lines nor another account's count.
    ledgerEntry(expense, bankLedger, 900.0, yesterday);
    ledgerEntry(bankLedger, drawings, 900.0, yesterday);
    // Uses 999 of the other bank's 1000, so exactly 1.00 more fits and 1.01 does not.
    ledgerEntry(expense, otherBank.accountId(), 999.0, today);
    // A large sum already received must not matter where no limit is set.
    ledgerEntry(noLimit.accountId(), drawings, 1e9, today);

    struct Case {
        const char* name;
        QString account;
        bool send;
        double amount;
        bool allowed;
    };
    // For the first account 1000 - 600 leaves 400 to send and 500 - 100 leaves 400 to receive.
    // Reaching a limit exactly is allowed; a hundredth more is not. A limit of zero or below means
    // there is none.
    const Case cases[] = {
        {"send up to the limit", limited.id(), true, 400.0, true},
        {"send over the limit", limited.id(), true, 400.01, false},
        {"receive up to the limit", limited.id(), false, 400.0, true},
        {"receive over the limit", limited.id(), false, 400.01, false},
        {"other bank's own use", otherBank.id(), true, 1.0, true},
        {"other bank over its limit", otherBank.id(), true, 1.01, false},
        {"zero limit sends anything", noLimit.id(), true, 1e12, true},
        {"zero limit receives anything", noLimit.id(), false, 1e12, true},
        {"negative limit is none", negative.id(), true, 1e12, true},
        {"negative receive limit is none", negative.id(), false, 1e12, true},
    };
    for (const Case& c : cases) {
        const bool allowed = await(c.send ? repo->canSend(c.account, c.amount) : repo->canReceive(c.account, c.amount));
        EXPECT_EQ(allowed, c.allowed) << c.name;
    }
    EXPECT_THROW(await(repo->canSend(QStringLiteral("missing"), 1.0)), NoElementError);

    // The next day starts afresh.
    fakes.clock->current = fakes.clock->current.addDays(1);
    EXPECT_TRUE(await(repo->canSend(limited.id(), 1000.0)));
    EXPECT_FALSE(await(repo->canSend(limited.id(), 1000.01)));
}

TEST_F(BankingTest, SupportedBanksByCountryOrEveryBankForOtherAndEmpty) {
    const auto pakistan = await(repo->getSupportedBanks(QStringLiteral("Pakistan")));
    ASSERT_FALSE(pakistan.isEmpty());
    for (const SupportedBank& b : pakistan) EXPECT_EQ(b.country(), QStringLiteral("Pakistan"));
    EXPECT_TRUE(await(repo->getSupportedBanks(QStringLiteral("pakistan"))).isEmpty());  // exact text
    // A null QString counts as empty and, like "Other", turns the country filter off.
    for (const QString& country : {QStringLiteral("Other"), QString()}) {
        const auto all = await(repo->getSupportedBanks(country));
        EXPECT_EQ(all.size(), AppDatabase::supportedBankCount) << country.toStdString();
        EXPECT_GT(all.size(), pakistan.size());
        // Neighbours are compared in pairs, and equal names are allowed.
        for (qsizetype i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].name(), all[i].name());
    }
}

TEST_F(BankingTest, WithdrawalPostsTheEntryAndTheStatementLineTogether) {
    const BankAccount bank = createBank(QStringLiteral("Main"), 1000.0);
    // Three records come of this call: a posted entry, its two lines and one statement line that
    // points to the entry.
    await(repo->withdraw({.bankAccountId = bank.id(),
                          .description = QStringLiteral("Owner cash"),
                          .targetAccountId = drawings,
                          .createdBy = QStringLiteral("u1"),
                          .amount = 250.0}));
    const auto lines = statement(bank.id());
    ASSERT_EQ(lines.size(), 1);
    const BankTransaction& t = lines.first();
    // On the statement money going out is a credit, which matches the sum of opening plus debits
    // minus credits.
    EXPECT_EQ(t.credit(), 250.0);
    EXPECT_EQ(t.debit(), 0.0);
    // The balance after this line, 1000 - 250, is stored with it.
    EXPECT_EQ(t.balance(), 750.0);
    EXPECT_EQ(t.description(), QStringLiteral("Withdrawal: Owner cash"));
    EXPECT_EQ(t.transactionDate(), QStringLiteral("2026-06-15"));
    EXPECT_EQ(t.createdAt(), QStringLiteral("2026-06-15T10:00:00.000"));
    EXPECT_DOUBLE_EQ(await(repo->getRealTimeBalance(bank.id())), 750.0);

    // Checked first because the query below reads through the optional.
    ASSERT_TRUE(t.entryId().has_value());
    const JournalEntry entry = *await(db->run([&](Connection& c) {
        return Select(db->journalEntries()).where(db->journalEntries().id().equals(*t.entryId())).first(c);
    }));
    EXPECT_EQ(entry.status(), QStringLiteral("posted"));
    EXPECT_EQ(entry.source(), QStringLiteral("bank"));
    // The link also runs the other way: the entry names the bank account it came from.
    EXPECT_EQ(entry.sourceId(), bank.id());
    EXPECT_EQ(entry.description(), QStringLiteral("Withdrawal: Owner cash"));
    EXPECT_EQ(entry.entryDate(), QStringLiteral("2026-06-15"));
    EXPECT_EQ(entry.currency(), QStringLiteral("PKR"));
    const auto entryLines = await(gl->getLinesForEntry(entry.id()));
    ASSERT_EQ(entryLines.size(), 2);
    // The target is debited first and the bank credited second; the checks below rely on that
    // order.
    EXPECT_EQ(entryLines[0].accountId(), drawings);
    EXPECT_EQ(entryLines[0].debit(), 250.0);
    EXPECT_EQ(entryLines[0].description(), QStringLiteral("Owner cash"));
    EXPECT_EQ(entryLines[1].accountId(), bank.accountId());
    EXPECT_EQ(entryLines[1].credit(), 250.0);
    EXPECT_EQ(entryLines[1].description(), QStringLiteral("Bank Withdrawal"));
    // The ledger moved by the same 250 the statement did.
    EXPECT_DOUBLE_EQ(await(gl->getAccountBalance(bank.accountId())), -250.0);
    EXPECT_DOUBLE_EQ(await(gl->getAccountBalance(drawings)), -250.0);  // a drawing lowers equity

    // A second one runs on from the balance the first left, even below zero.
    await(repo->withdraw({.bankAccountId = bank.id(), .targetAccountId = expense, .createdBy = QStringLiteral("u1"), .amount = 800.0}));
    EXPECT_DOUBLE_EQ(await(repo->getRealTimeBalance(bank.id())), -50.0);
    // Both lines carry the same time because the fake clock stands still, and the helper gives no
    // order. The latest line is therefore found by its balance, the lowest one.
    double lowest = 1e9;
    for (const BankTransaction& line : statement(bank.id())) lowest = std::min(lowest, line.balance());
    EXPECT_EQ(lowest, -50.0);
}

TEST_F(BankingTest, FailedWithdrawalLeavesLedgerAndStatementUntouched) {
    const BankAccount bank = createBank(QStringLiteral("Main"), 1000.0);
    // The cases below are copies of this valid withdrawal, each with one thing changed.
    const Withdrawal w{.bankAccountId = bank.id(), .targetAccountId = drawings, .createdBy = QStringLiteral("u1"), .amount = 10.0};

    Withdrawal unbalanced = w;
    // NaN is not equal even to itself, so the two sides of such an entry cannot be shown to
    // balance.
    unbalanced.amount = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(await(repo->withdraw(unbalanced)), AppException);

    // The statement line fails after the entry was posted: the entry goes too.
    refuseInserts(QStringLiteral("bank_transactions"));
    EXPECT_THROW(await(repo->withdraw(w)), SqliteError);

    Withdrawal unknown = w;
    // The inserts are still refused at this point, so NoElementError shows that the bank is looked
    // up before any statement line is written.
    unknown.bankAccountId = QStringLiteral("missing");
    EXPECT_THROW(await(repo->withdraw(unknown)), NoElementError);

    // Counted once for all three failures: none of them may leave anything behind.
    EXPECT_EQ(entryCount(), 0);
    EXPECT_TRUE(statement(bank.id()).isEmpty());
    EXPECT_DOUBLE_EQ(await(gl->getAccountBalance(bank.accountId())), 0.0);
}

TEST_F(BankingTest, WithdrawalWithoutLedgerWritesOnlyTheStatementLine) {
    const BankAccount bank = createBank(QStringLiteral("Main"), 100.0);
    // Built without a ledger, so there is nowhere to post to. The withdrawal still goes through:
    // 100 - 30 = 70, and the line points to no entry.
    BankingRepository plain(*db);
    await(plain.withdraw({.bankAccountId = bank.id(), .description = QStringLiteral("x"), .targetAccountId = drawings,
                          .createdBy = QStringLiteral("u1"), .amount = 30.0}));
    const auto lines = statement(bank.id());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().entryId(), std::nullopt);
    EXPECT_EQ(lines.first().balance(), 70.0);
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(BankingTest, ListWithBalanceFollowsWritesToEitherBankTable) {
    // Despite its name this holds a supported bank's id; createBank() uses it as the bank id and
    // as the bank name.
    const QString bankName = await(repo->getSupportedBanks(QStringLiteral("Pakistan"))).first().id();
    const BankAccount picked = createBank(QStringLiteral("Picked"), 10.0, 0, 0, company, bankName);
    const BankAccount typed = createBank(QStringLiteral("Typed"), 20.0);
    // Belongs to another company, so it must stay out of the list watched below.
    const BankAccount foreign = createBank(QStringLiteral("Foreign"), 0.0, 0, 0, QStringLiteral("c2"));

    // Every list delivered is kept, so the tests can look at the newest and also count how often
    // it ran.
    QList<QList<BankAccountWithBalance>> lists;
    subscription = repo->watchAllWithBalance(company, db.get(), [&](const QList<BankAccountWithBalance>& l) { lists.append(l); });
    // The first list may come twice (the writes above can still be reported after it).
    ASSERT_TRUE(waitUntil([&] { return !lists.isEmpty(); }, 30000));
    // Three accounts exist, but only the two of this company are listed.
    ASSERT_EQ(lists.last().size(), 2);
    for (const BankAccountWithBalance& a : lists.last()) {
        // Rows are told apart by id, as their order is not part of this test.
        if (a.account.id() == picked.id()) {
            EXPECT_EQ(a.balance, 10.0);
            // The logo comes from the supported bank that was picked; an account with a bank name
            // typed by hand has none.
            EXPECT_TRUE(a.logoUrl.has_value() && a.logoUrl->startsWith(QStringLiteral("https://")));
        } else {
            EXPECT_EQ(a.account.id(), typed.id());
            EXPECT_EQ(a.balance, 20.0);
            EXPECT_EQ(a.logoUrl, std::nullopt);
        }
    }
    // A line on another company's account still re-runs the list.
    const qsizetype before = lists.size();
    addTransaction(foreign.id(), 1.0, 0.0);
    ASSERT_TRUE(waitUntil([&] { return lists.size() > before; }, 30000));
    addTransaction(typed.id(), 5.0, 0.0);
    // Waits for the balance, 20 + 5 = 25, and not for one more list: a further run caused by the
    // foreign line could arrive in between.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& a : lists.last())
            if (a.account.id() == typed.id()) return a.balance == 25.0;
        return false;
    }, 30000));
}

TEST_F(BankingTest, StreamCellsListByBankNameAndStatementNewestFirst) {
    // The deleter does nothing because the fixture owns the database; an ordinary shared_ptr would
    // delete it a second time.
    CellContainer cells({databaseProvider.overrideWithValue(std::shared_ptr<AppDatabase>(db.get(), [](AppDatabase*) {}))});
    // Created first but expected second, since "Hand Bank" sorts after "Alpha Bank".
    const BankAccount b = createBank(QStringLiteral("B"));
    await(repo->create({.accountName = QStringLiteral("A"), .bankName = QStringLiteral("Alpha Bank"), .companyId = company,
                        .currency = QStringLiteral("PKR")}));
    const auto& accounts = bankAccountsStreamProvider(company);
    // A stream cell has no value until its first query is done, so it is read again until it does.
    ASSERT_TRUE(waitUntil([&] { return cells.read(accounts).hasValue(); }));
    const auto rows = cells.read(accounts).value();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].bankName(), QStringLiteral("Alpha Bank"));
    EXPECT_EQ(rows[1].bankName(), QStringLiteral("Hand Bank"));

    // Withdrawals through the cell's repository post to the ledger; the statement follows.
    const auto& lines = bankTransactionsProvider(b.id());
    ASSERT_TRUE(waitUntil([&] { return cells.read(lines).hasValue(); }));
    EXPECT_TRUE(cells.read(lines).value().isEmpty());
    const auto cellRepo = cells.read(bankingRepositoryProvider);
    await(cellRepo->withdraw({.bankAccountId = b.id(), .targetAccountId = drawings, .createdBy = QStringLiteral("u1"), .amount = 1.0}));
    // A day between the two withdrawals gives them different dates, so "newest first" has only one
    // right answer.
    fakes.clock->current = fakes.clock->current.addDays(1);
    await(cellRepo->withdraw({.bankAccountId = b.id(), .targetAccountId = drawings, .createdBy = QStringLiteral("u1"), .amount = 2.0}));
    ASSERT_TRUE(waitUntil([&] { return cells.read(lines).value().size() == 2; }));
    EXPECT_EQ(cells.read(lines).value()[0].credit(), 2.0);
    // Two entries prove that the cell's repository was built with a ledger.
    EXPECT_EQ(entryCount(), 2);
}

// What the bank list, the statement (header and rows) and the chart of accounts show, all
// through their cells, after a withdrawal made through another repository (another screen).
TEST_F(BankingTest, APostingFromAnyScreenShowsInEveryBalanceWithoutARestart) {
    await(db->run([&](Connection& c) {
        c.insert(db->companies(), CompaniesCompanion::insert({.id = company, .name = QStringLiteral("Shop"),
                                                              .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
    }));
    CellContainer cells({databaseProvider.overrideWithValue(std::shared_ptr<AppDatabase>(db.get(), [](AppDatabase*) {}))});
    const BankAccount main = createBank(QStringLiteral("Main"), 100.0);
    const auto& list = bankAccountsWithBalanceProvider(company);
    const auto& header = bankAccountDetailProvider(main.id());
    const auto& rows = bankTransactionsProvider(main.id());
    const auto& chart = accountsWithBalancesProvider(company);
    // Ties the listeners to one object. It is declared after the container and so goes first,
    // taking the listeners with it.
    QObject screens;  // the screens listening
    // The callbacks are empty because the test reads the cells itself; what matters is that all
    // four are being listened to.
    cells.listen(list, &screens, [](const auto&) {});
    cells.listen(header, &screens, [](const auto&) {});
    cells.listen(rows, &screens, [](const auto&) {});
    cells.listen(chart, &screens, [](const auto&) {});
    // Nothing comes back both while the list is loading and when the account is not in it. An
    // empty optional never equals a number, so the waits below simply go on.
    const auto listed = [&](const QString& id) -> std::optional<double> {
        // Held in a local: a loop over value() of the temporary read would outlive it.
        const auto read = cells.read(list);
        if (!read.hasValue()) return std::nullopt;
        for (const BankAccountWithBalance& a : read.value())
            if (a.account.id() == id) return a.balance;
        return std::nullopt;
    };
    const auto charted = [&](const QString& accountId) -> std::optional<double> {
        const auto read = cells.read(chart);
        if (!read.hasValue()) return std::nullopt;
        for (const AccountWithBalance& a : read.value())
            if (a.account.id() == accountId) return a.balance;
        return std::nullopt;
    };
    const auto headerBalance = [&]() -> std::optional<double> {
        const auto v = cells.read(header);
        return v.hasValue() ? std::optional(v.value().balance) : std::nullopt;
    };
    // The bank side starts at 100 while its ledger account stands at 0, since createBank() names
    // no user to post the opening balance as.
    ASSERT_TRUE(waitUntil([&] { return listed(main.id()) == 100.0 && headerBalance() == 100.0 && charted(main.accountId()) == 0.0; }));

    // Not the repository the cells hold. It shares only the database and the ledger with them, so
    // the cells have to learn of the change through the database.
    BankingRepository elsewhere(*db, gl);
    await(elsewhere.withdraw({.bankAccountId = main.id(), .description = QStringLiteral("Owner"), .targetAccountId = drawings,
                              .createdBy = QStringLiteral("u1"), .amount = 30.0}));
    // All four views must agree at the same moment: the bank falls from 100 to 70 in list and
    // header, its ledger account from 0 to -30, and the drawings go to -30.
    ASSERT_TRUE(waitUntil([&] {
        return listed(main.id()) == 70.0 && headerBalance() == 70.0 && cells.read(rows).hasValue()
            && !cells.read(rows).value().isEmpty() && charted(main.accountId()) == -30.0 && charted(drawings) == -30.0;  // drawings are equity
    })) << "list " << listed(main.id()).value_or(-1) << ", header " << headerBalance().value_or(-1);
    // The row's balance was stored at the withdrawal, while the header's is worked out from the
    // lines; both must come to 70.
    EXPECT_EQ(cells.read(rows).value().first().balance(), headerBalance());

    // A new bank account's ledger account is on the chart at once.
    const BankAccount second = createBank(QStringLiteral("Second"), 5.0);
    ASSERT_TRUE(waitUntil([&] { return charted(second.accountId()).has_value() && listed(second.id()) == 5.0; }));
    // The new account must not disturb the balance of the first.
    EXPECT_EQ(headerBalance(), 70.0);
}

}  // namespace
}  // namespace kesto
