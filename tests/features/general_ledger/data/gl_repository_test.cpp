/*
 * Runs the ledger and account repositories against a real database, following entries from draft
 * to posted to voided and checking the balances that result. The fixture holds one database, both
 * repositories and three accounts; its helpers write through the repositories or go straight to
 * the tables to see what was stored. An entry has to be created and then posted before it counts
 * in a balance or can be reversed. Reference numbers and time stamps come from a fake clock, which
 * tests move by hand when a date matters.
 */
#include "features/general_ledger/data/accounts_repository.h"
#include "features/general_ledger/data/gl_repository.h"

#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

#include <QSet>
#include <limits>

namespace kesto {
namespace {

using testing::await;

// A real database file with one company's small chart.
class LedgerTest : public testing::KestoTest {
protected:
    // The base class sets up first, and the database must exist before the repositories, which are
    // built on it. The three accounts are in place before each test body starts.
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
        gl = std::make_unique<GLRepository>(*db);
        accounts = std::make_unique<AccountsRepository>(*db);
        cash = addAccount("1000", "asset");
        sales = addAccount("4000", "income");
        payables = addAccount("2000", "liability");
    }
    void TearDown() override {
        await(db->close());
        KestoTest::TearDown();
    }

    // Inserts the row directly and not through AccountsRepository, so a test can choose the parent
    // and knows the id in advance: company "c1" and code "1000" give "acc-c1-1000". The company is
    // part of the id, so two companies can use the same code.
    QString addAccount(const QString& code, const QString& type, std::optional<QString> parent = std::nullopt,
                       const QString& company = QStringLiteral("c1")) {
        const QString id = QStringLiteral("acc-") + company + QLatin1Char('-') + code;
        await(db->run([&](Connection& c) {
            c.insert(db->accounts(), AccountsCompanion::insert({.id = id,
                                                                .companyId = company,
                                                                .code = code,
                                                                .name = QStringLiteral("Account ") + code,
                                                                .type = type,
                                                                .parentId = parent,
                                                                .isSystem = true,
                                                                .createdAt = QStringLiteral("2026-01-01T00:00:00.000")}));
        }));
        return id;
    }

    // Supplies the fields most tests don't care about, so that only lines, date and company vary.
    // Several checks below expect these defaults, such as PKR and inv-1, so changing one here
    // changes what they must expect.
    NewJournalEntry entry(QList<JournalLineInput> lines, const QString& date = QStringLiteral("2026-06-15"),
                          const QString& company = QStringLiteral("c1")) const {
        return {.companyId = company,
                .createdBy = QStringLiteral("u1"),
                .currency = QStringLiteral("PKR"),
                .description = QStringLiteral("Sale"),
                .entryDate = date,
                .lines = std::move(lines),
                .source = QStringLiteral("invoice"),
                .sourceId = QStringLiteral("inv-1")};
    }
    // Debit `debitAccount`, credit `creditAccount`, and post.
    QString post(const QString& debitAccount, const QString& creditAccount, double amount) {
        // One amount goes on both sides, which keeps the entry balanced.
        const QString id = await(gl->createEntry(entry({{.accountId = debitAccount, .debit = amount},
                                                        {.accountId = creditAccount, .credit = amount}})));
        await(gl->postEntry(id));
        return id;
    }

    // The result of first() is dereferenced unchecked, so the id must belong to a stored entry.
    JournalEntry entryRow(const QString& id) {
        return *await(db->run([&](Connection& c) {
            return Select(db->journalEntries()).where(db->journalEntries().id().equals(id)).first(c);
        }));
    }
    // Takes entries of every company and status, which lets the tests prove that a refused call
    // wrote nothing at all.
    QList<JournalEntry> allEntries() {
        return await(db->run([&](Connection& c) { return Select(db->journalEntries()).get(c); }));
    }
    qint64 lineCount() {
        return await(db->run([&](Connection& c) { return Select(db->journalLines()).count(c); }));
    }
    double balance(const QString& account) { return await(gl->getAccountBalance(account)); }

    // Members are destroyed in reverse order, so the repositories go before the database they were
    // built on.
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<GLRepository> gl;
    std::unique_ptr<AccountsRepository> accounts;
    QString cash, sales, payables;
};

TEST_F(LedgerTest, CreateEntryAcceptsOnlyBalancedFiniteLines) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QList<JournalLineInput> lines;
        bool accepted;
    };
    // These are the ids addAccount builds for cash and sales.
    const QString a = QStringLiteral("acc-c1-1000"), b = QStringLiteral("acc-c1-4000");
    const Case cases[] = {
        {"one line", {{.accountId = a, .debit = 0}}, false},
        {"no lines", {}, false},
        {"two zero lines", {{.accountId = a}, {.accountId = b}}, true},
        {"100.004 against 100.00", {{.accountId = a, .debit = 100.004}, {.accountId = b, .credit = 100.0}}, true},
        {"100.006 against 100.00", {{.accountId = a, .debit = 100.006}, {.accountId = b, .credit = 100.0}}, false},
        {"NaN on both sides", {{.accountId = a, .credit = nan, .debit = nan}, {.accountId = b, .credit = nan, .debit = nan}}, false},
        {"NaN debit", {{.accountId = a, .debit = nan}, {.accountId = b, .credit = 5}}, false},
        {"infinite amounts", {{.accountId = a, .debit = inf}, {.accountId = b, .credit = inf}}, false},
    };
    // Counts the calls that returned normally, whether or not the case expected it. The row count
    // after each case is then compared with what really got through, so one wrong acceptance
    // doesn't make all later cases fail as well.
    int written = 0;
    for (const Case& c : cases) {
        try {
            await(gl->createEntry(entry(c.lines)));
            EXPECT_TRUE(c.accepted) << c.name;
            ++written;
        } catch (const AppException& e) {
            EXPECT_FALSE(c.accepted) << c.name;
            EXPECT_EQ(e.textForm(), QStringLiteral("Exception: Journal entry is not balanced. Debits must equal credits."));
        }
        // A refused entry leaves nothing behind.
        EXPECT_EQ(allEntries().size(), written) << c.name;
    }
    // Two cases are accepted with two lines each. Entries were counted above; this shows that no
    // refused case left lines without an entry.
    EXPECT_EQ(lineCount(), 4);
}

TEST_F(LedgerTest, CreateEntryWritesADraftWithItsLinesInOrder) {
    // The debit of 117 is met by two credits, 100 + 17. The middle line has no description, which
    // lets the test tell a missing text from a stored one.
    const QString id = await(gl->createEntry(entry({
        {.accountId = cash, .debit = 117.0, .description = QStringLiteral("Cash in")},
        {.accountId = sales, .credit = 100.0},
        {.accountId = payables, .credit = 17.0, .description = QStringLiteral("Tax")},
    })));
    const JournalEntry e = entryRow(id);
    EXPECT_EQ(e.companyId(), QStringLiteral("c1"));
    EXPECT_EQ(e.entryDate(), QStringLiteral("2026-06-15"));
    EXPECT_EQ(e.refNumber(), QStringLiteral("JE-2026-0001"));
    EXPECT_EQ(e.status(), QStringLiteral("draft"));
    EXPECT_EQ(e.source(), QStringLiteral("invoice"));
    EXPECT_EQ(e.sourceId(), QStringLiteral("inv-1"));
    EXPECT_EQ(e.currency(), QStringLiteral("PKR"));
    EXPECT_EQ(e.exchangeRate(), 1.0);
    EXPECT_EQ(e.createdBy(), QStringLiteral("u1"));
    // The clock has not been moved yet, so this is its starting time, written with milliseconds
    // and without a time zone.
    EXPECT_EQ(e.createdAt(), QStringLiteral("2026-06-15T10:00:00.000"));
    EXPECT_FALSE(e.postedAt());
    EXPECT_FALSE(e.reversedBy());
    EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Random);

    const QList<JournalLine> lines = await(gl->getLinesForEntry(id));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].accountId(), cash);
    EXPECT_EQ(lines[0].description(), QStringLiteral("Cash in"));
    // The base amount is whichever side of the line is filled, here with an exchange rate of 1:
    // 117 from the debit, then 100 and 17 from the credits.
    EXPECT_EQ(lines[0].baseAmount(), 117.0);
    EXPECT_EQ(lines[1].accountId(), sales);
    EXPECT_FALSE(lines[1].description());
    EXPECT_EQ(lines[1].credit(), 100.0);
    EXPECT_EQ(lines[1].debit(), 0.0);
    EXPECT_EQ(lines[1].baseAmount(), 100.0);
    EXPECT_EQ(lines[2].baseAmount(), 17.0);
    for (const JournalLine& l : lines) {
        EXPECT_EQ(l.entryId(), id);
        EXPECT_EQ(l.currency(), QStringLiteral("PKR"));
    }
    // Drafts never count.
    EXPECT_EQ(balance(cash), 0.0);

    // Moves the clock away from the creation time, so postedAt can't pass by repeating createdAt.
    // The 250 milliseconds show that the fraction is kept.
    fakes.clock->current = QDateTime(QDate(2026, 6, 16), QTime(9, 30, 5, 250));
    await(gl->postEntry(id));
    const JournalEntry postedEntry = entryRow(id);
    EXPECT_EQ(postedEntry.status(), QStringLiteral("posted"));
    EXPECT_EQ(postedEntry.postedAt(), QStringLiteral("2026-06-16T09:30:05.250"));
    EXPECT_EQ(balance(cash), 117.0);
    await(gl->postEntry(QStringLiteral("no-such-entry")));  // changes nothing, no error
    EXPECT_EQ(await(gl->getLinesForEntry(QStringLiteral("no-such-entry"))).size(), 0);
}

TEST_F(LedgerTest, ReferencesAreOnePastTheHighestOfTheCompanyAndYear) {
    // createEntry returns only the id, so the reference is read back from the stored row.
    const auto ref = [&](const QString& date, const QString& company = QStringLiteral("c1")) {
        return entryRow(await(gl->createEntry(entry({{.accountId = cash, .debit = 1}, {.accountId = sales, .credit = 1}},
                                                    date, company))))
            .refNumber();
    };
    EXPECT_EQ(ref(QStringLiteral("2026-01-03")), QStringLiteral("JE-2026-0001"));
    EXPECT_EQ(ref(QStringLiteral("2026-12-31")), QStringLiteral("JE-2026-0002"));
    // The series goes by the company of the entry alone. The lines still name accounts of c1, and
    // c2 starts at 0001 all the same.
    EXPECT_EQ(ref(QStringLiteral("2026-02-01"), QStringLiteral("c2")), QStringLiteral("JE-2026-0001"));
    // Dated in another year: numbered in the clock's year, and the next entry never repeats it.
    EXPECT_EQ(ref(QStringLiteral("2025-12-31")), QStringLiteral("JE-2026-0003"));
    EXPECT_EQ(ref(QStringLiteral("2026-03-01")), QStringLiteral("JE-2026-0004"));

    // Up to 9,999 this year (with junk and other years beside them): the next takes five digits.
    await(db->transaction([&](Connection& c) {
        const auto seed = [&](const QString& id, const QString& number) {
            c.execute(QStringLiteral("INSERT INTO journal_entries (id, company_id, entry_date, ref_number, description, "
                                     "created_by, created_at) VALUES (?, 'c1', '2026-05-05', ?, 'seed', 'u1', 'now')"),
                      {SqlValue::text(id), SqlValue::text(number)});
        };
        // Starts at 5 because the calls above already took 1 to 4 for this company.
        for (int i = 5; i <= 9999; ++i) seed(QStringLiteral("seed-%1").arg(i), QStringLiteral("JE-2026-%1").arg(i, 4, 10, QLatin1Char('0')));
        // The junk rows must not affect the next number: this one has a letter among its digits,
        // the next belongs to 2027, and the last has the right text only after an extra X. If that
        // last one were matched, the next number would be 77778.
        seed(QStringLiteral("junk-1"), QStringLiteral("JE-2026-99x99"));
        seed(QStringLiteral("junk-2"), QStringLiteral("JE-2027-0500"));
        seed(QStringLiteral("junk-3"), QStringLiteral("XJE-2026-77777"));
    }));
    EXPECT_EQ(ref(QStringLiteral("2026-07-01")), QStringLiteral("JE-2026-10000"));
    // The second call shows that numbers are compared as numbers. As text, "9999" sorts after
    // "10000", so the highest would still be 9999 and 10000 would be given out again.
    EXPECT_EQ(ref(QStringLiteral("2026-07-01")), QStringLiteral("JE-2026-10001"));
}

TEST_F(LedgerTest, EntriesOfDifferentYearsNeverShareAReference) {
    // The clock's year picks the series and the entry date does not. The third step is dated 2025
    // but gets JE-2026-0001, because the clock has moved to 2026 and that series is still empty.
    // The last step returns to 2025, where 0002 is the highest, and gets 0003.
    struct Step {
        int clockYear;
        const char* entryDate;
        const char* expected;
    } steps[] = {
        {2025, "2025-12-30", "JE-2025-0001"},
        {2025, "2026-01-02", "JE-2025-0002"},  // dated ahead, numbered in the clock's year
        {2026, "2025-12-31", "JE-2026-0001"},  // backdated into the old year
        {2026, "2026-01-05", "JE-2026-0002"},
        {2025, "2025-12-31", "JE-2025-0003"},  // a clock set back continues the old year
    };
    QSet<QString> seen;
    for (const Step& s : steps) {
        fakes.clock->current = QDateTime(QDate(s.clockYear, 12, 31), QTime(10, 0));
        const QString id = await(gl->createEntry(entry({{.accountId = cash, .debit = 1}, {.accountId = sales, .credit = 1}},
                                                       QString::fromLatin1(s.entryDate))));
        const QString reference = entryRow(id).refNumber();
        EXPECT_EQ(reference, QLatin1String(s.expected)) << s.entryDate;
        // Checked before the insert, as otherwise each reference would find itself in the set.
        EXPECT_FALSE(seen.contains(reference)) << reference.toStdString();
        seen.insert(reference);
    }
}

TEST_F(LedgerTest, ReversalMirrorsTheEntryOnceAndNetsTheBalanceToZero) {
    // Written out in full because it needs values that entry() doesn't give: another currency and
    // no source id. The currency has to reappear on the reversal.
    const QString original = await(gl->createEntry({.companyId = QStringLiteral("c1"),
                                                    .createdBy = QStringLiteral("u1"),
                                                    .currency = QStringLiteral("EUR"),
                                                    .description = QStringLiteral("Invoice INV-1"),
                                                    .entryDate = QStringLiteral("2026-03-02"),
                                                    .lines = {{.accountId = cash, .debit = 250, .description = QStringLiteral("Received")},
                                                              {.accountId = sales, .credit = 250}},
                                                    .source = QStringLiteral("invoice"),
                                                    .sourceId = std::nullopt}));
    // A draft cannot be reversed.
    EXPECT_THROW(
        {
            try {
                await(gl->reverseEntry(original, QStringLiteral("u2")));
            } catch (const AppException& e) {
                EXPECT_EQ(e.message(), GLRepository::onlyPostedReversedMessage);
                // Passed on after the message check, because the outer EXPECT_THROW would
                // otherwise see no exception and fail.
                throw;
            }
        },
        AppException);
    await(gl->postEntry(original));
    // Kept from before the reversal, to show later that voiding leaves the posting time alone.
    const QString postedAt = *entryRow(original).postedAt();
    EXPECT_EQ(balance(cash), 250.0);

    // The original is dated 2 March, so a reversal dated 20 June must have taken its date from the
    // clock and not from the entry it reverses.
    fakes.clock->current = QDateTime(QDate(2026, 6, 20), QTime(8, 0));
    await(gl->reverseEntry(original, QStringLiteral("u2")));

    QList<JournalEntry> entries = allEntries();
    ASSERT_EQ(entries.size(), 2);
    const JournalEntry voidedEntry = entryRow(original);
    // allEntries asks for no order, so the reversal is found by its id and not by its position.
    const JournalEntry reversal = entries[0].id() == original ? entries[1] : entries[0];
    EXPECT_EQ(voidedEntry.status(), QStringLiteral("voided"));
    EXPECT_EQ(voidedEntry.postedAt(), postedAt);
    // The link runs one way: the reversal names the original in sourceId, while reversedBy stays
    // empty on the original. Code that looks for the reversal has to search by sourceId.
    EXPECT_FALSE(voidedEntry.reversedBy());
    EXPECT_EQ(reversal.status(), QStringLiteral("posted"));
    EXPECT_EQ(reversal.source(), QStringLiteral("reversal"));
    EXPECT_EQ(reversal.sourceId(), original);
    EXPECT_EQ(reversal.description(), QStringLiteral("Reversal of JE-2026-0001"));
    EXPECT_EQ(reversal.refNumber(), QStringLiteral("JE-2026-0002"));
    EXPECT_EQ(reversal.entryDate(), QStringLiteral("2026-06-20"));
    EXPECT_EQ(reversal.currency(), QStringLiteral("EUR"));
    EXPECT_EQ(reversal.createdBy(), QStringLiteral("u2"));

    const QList<JournalLine> lines = await(gl->getLinesForEntry(reversal.id()));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].accountId(), cash);
    // Debit and credit change places line by line, and the order of the lines is kept. The debit
    // of 250 on cash becomes a credit of 250.
    EXPECT_EQ(lines[0].credit(), 250.0);
    EXPECT_EQ(lines[0].debit(), 0.0);
    EXPECT_EQ(lines[0].description(), QStringLiteral("Reversal of JE-2026-0001: Received"));
    EXPECT_EQ(lines[1].accountId(), sales);
    EXPECT_EQ(lines[1].debit(), 250.0);
    // The original line had no description, so the text ends after the colon and its space.
    EXPECT_EQ(lines[1].description(), QStringLiteral("Reversal of JE-2026-0001: "));

    // The voided entry and its reversal cancel out.
    EXPECT_EQ(balance(cash), 0.0);
    // This works only because the lines of a voided entry still count. Cash is 250 - 250 = 0; if
    // voided entries were left out, the reversal alone would bring it to -250.
    EXPECT_EQ(balance(sales), 0.0);

    // A second reversal, or one of an unknown entry, is refused and writes nothing.
    const std::pair<QString, QString> refused[] = {
        {original, GLRepository::alreadyReversedMessage},
        {QStringLiteral("missing"), GLRepository::entryNotFoundMessage},
    };
    for (const auto& [id, message] : refused) {
        try {
            await(gl->reverseEntry(id, QStringLiteral("u2")));
            // Reached only when the reversal did not throw. Without it, an accepted call would
            // pass unnoticed, since the message check sits in the catch block.
            ADD_FAILURE() << "reversed " << id.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    EXPECT_EQ(allEntries().size(), 2);
    EXPECT_EQ(lineCount(), 4);
}

TEST_F(LedgerTest, BalancesFollowTheAccountTypeAndIncludeSubAccounts) {
    const QString equity = addAccount("3000", "equity");
    const QString rent = addAccount("6000", "expense");
    // Builds a chain of three levels, with till under bank and bank under cash, so a balance that
    // stopped at direct children would miss the till.
    const QString bank = addAccount("1000-HBL", "asset", cash);
    const QString till = addAccount("1000-TILL", "asset", bank);

    // Credits of 500 and debits of 200 on each side's account.
    post(payables, cash, 200);   // liability debit 200
    post(cash, payables, 500);   // liability credit 500
    post(bank, equity, 1000);
    post(till, equity, 40);
    post(rent, till, 15);
    // Drafts never count.
    await(gl->createEntry(entry({{.accountId = cash, .debit = 999}, {.accountId = sales, .credit = 999}})));

    struct Case {
        QString account;
        double balance;
    };
    // Cash itself has 500 - 200 = 300, bank adds 1000 and till 40 - 15 = 25, which makes 1325. The
    // draft of 999 would show up in both cash and sales, so the zero for sales also proves that it
    // was left out.
    const Case cases[] = {
        {payables, 300},              // credit-normal: 500 - 200
        {cash, 300 + 1000 + 40 - 15}, // its own lines and those of bank and till
        {bank, 1040 - 15},
        {till, 25},
        {equity, 1040},
        {rent, 15},
        {sales, 0},
        {QStringLiteral("no-such-account"), 0},
    };
    QStringList ids;
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(balance(c.account), c.balance) << c.account.toStdString();
        ids << c.account;
    }
    // Many at once give the same figures.
    const QHash<QString, double> all = await(gl->getAccountBalances(ids));
    // The fallback of -1 makes an account missing from the result fail, even where the expected
    // balance is 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(all.value(c.account, -1), c.balance) << c.account.toStdString();

    // Parent links that loop (they can arrive by sync) still end.
    await(db->run([&](Connection& c) {
        // Puts cash under till, which closes the circle cash, bank, till, cash. From then on each
        // of the three has the other two below it.
        c.update(db->accounts(), AccountsCompanion{.parentId = std::optional(till)}, db->accounts().id().equals(cash));
    }));
    // 300 + 1000 + 25 = 1325 from wherever the walk begins, so each account in the circle is
    // counted exactly once.
    EXPECT_DOUBLE_EQ(balance(cash), 1325);
    EXPECT_DOUBLE_EQ(balance(till), 1325);
    // Only bank is asked for, yet its figure includes cash and till, so accounts below a requested
    // one need not be in the list.
    EXPECT_DOUBLE_EQ(await(gl->getAccountBalances({bank})).value(bank), 1325);
}

TEST_F(LedgerTest, AnOuterTransactionThatFailsTakesTheJoinedEntryWithIt) {
    QString joined;
    EXPECT_THROW(await(db->transaction([&](Connection& c) {
                     // The overloads that take a Connection work inside the transaction already
                     // running and return their result directly, without await. They don't commit
                     // by themselves, so the throw below undoes both calls.
                     joined = gl->createEntry(c, entry({{.accountId = cash, .debit = 10}, {.accountId = sales, .credit = 10}}));
                     gl->postEntry(c, joined);
                     throw AppException(QStringLiteral("The bill could not be saved."));
                 })),
                 AppException);
    // Shows that the entry was created before the throw. Without this, the empty tables could also
    // mean that createEntry had failed early.
    EXPECT_FALSE(joined.isEmpty());
    EXPECT_TRUE(allEntries().isEmpty());
    EXPECT_EQ(lineCount(), 0);

    // The same calls in a transaction that commits keep the entry, posted.
    const QString kept = await(db->transaction([&](Connection& c) {
        const QString id = gl->createEntry(c, entry({{.accountId = cash, .debit = 10}, {.accountId = sales, .credit = 10}}));
        gl->postEntry(c, id);
        return id;
    }));
    EXPECT_EQ(entryRow(kept).status(), QStringLiteral("posted"));
    EXPECT_EQ(balance(sales), 10.0);
}

TEST_F(LedgerTest, WatchAllListsTheCompanysEntriesNewestDateFirstInAStableOrder) {
    QList<QStringList> seen;
    QObject receiver;
    // Each delivery appends a complete list, so seen.last() is the newest state and seen.size()
    // the number of deliveries.
    Subscription s = gl->watchAll(QStringLiteral("c1"), &receiver, [&](const QList<JournalEntry>& rows) {
        QStringList refs;
        for (const JournalEntry& e : rows) refs << e.entryDate() + QLatin1Char(' ') + e.refNumber();
        seen.append(refs);
    });
    // Waits for the first, empty delivery before writing, so that it can't be mixed up with a
    // later one.
    ASSERT_TRUE(testing::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen.last().isEmpty());

    const auto add = [&](const QString& date, const QTime& at, const QString& company = QStringLiteral("c1")) {
        // The clock supplies the creation time, which orders entries of the same date. The entry
        // date is passed separately.
        fakes.clock->current = QDateTime(QDate(2026, 6, 15), at);
        await(gl->createEntry(entry({{.accountId = cash, .debit = 1}, {.accountId = sales, .credit = 1}}, date, company)));
    };
    add(QStringLiteral("2026-06-01"), QTime(9, 0));
    add(QStringLiteral("2026-06-10"), QTime(9, 1));
    add(QStringLiteral("2026-06-01"), QTime(9, 2));
    add(QStringLiteral("2026-06-01"), QTime(9, 2));  // same date and same stamp
    // Has the latest date of all, so it would head the list if entries of other companies were let
    // in.
    add(QStringLiteral("2026-06-30"), QTime(9, 3), QStringLiteral("c2"));
    ASSERT_TRUE(testing::waitUntil([&] { return !seen.isEmpty() && seen.last().size() == 4; }));
    // The date decides first, which puts 0002 on top. Among the entries of 1 June the later
    // creation time comes first, and 0004 stands before 0003 although both carry the stamp 9:02,
    // so the tie has a fixed order too.
    EXPECT_EQ(seen.last(), (QStringList{"2026-06-10 JE-2026-0002", "2026-06-01 JE-2026-0004", "2026-06-01 JE-2026-0003",
                                        "2026-06-01 JE-2026-0001"}));
}

TEST_F(LedgerTest, AccountsAreListedInCodeOrderAndOnlyUnusedOnesCanBeDeleted) {
    // Codes are compared as text and not as numbers: "1999" comes before "200", and "200" before
    // "2000".
    addAccount("200", "asset");
    addAccount("1999", "asset");
    addAccount("0100", "asset", std::nullopt, QStringLiteral("c2"));
    await(accounts->create(QStringLiteral("5000"), QStringLiteral("c1"), QStringLiteral("Cost of Sales"), QStringLiteral("expense")));

    QStringList codes;
    const QList<Account> all = await(accounts->getAll(QStringLiteral("c1")));
    for (const Account& a : all) codes << a.code();
    EXPECT_EQ(codes, (QStringList{"1000", "1999", "200", "2000", "4000", "5000"}));

    // Code 5000 sorts last of six. It is the only account made through create(), so the checks
    // below show what that call fills in by itself: active, no parent and, unlike the rows from
    // addAccount, not a system account.
    const Account created = all[5];
    EXPECT_EQ(created.name(), QStringLiteral("Cost of Sales"));
    EXPECT_EQ(created.type(), QStringLiteral("expense"));
    EXPECT_EQ(created.companyId(), QStringLiteral("c1"));
    EXPECT_FALSE(created.parentId());
    EXPECT_FALSE(created.description());
    EXPECT_TRUE(created.isActive());
    EXPECT_FALSE(created.isSystem());
    EXPECT_EQ(created.createdAt(), QStringLiteral("2026-06-15T10:00:00.000"));

    // Lines post to cash even while their entry is a draft: cash stays.
    await(gl->createEntry(entry({{.accountId = cash, .debit = 1}, {.accountId = sales, .credit = 1}})));
    // The refusal must come as this exact message. If deleteAccount returned normally, ADD_FAILURE
    // would report it.
    try {
        await(accounts->deleteAccount(cash));
        ADD_FAILURE() << "deleted an account in use";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), AccountsRepository::accountInUseMessage);
    }
    await(accounts->deleteAccount(created.id()));
    // Six accounts less the deleted one. Cash is still first in code order, so the refused
    // deletion removed nothing.
    EXPECT_EQ(await(accounts->getAll(QStringLiteral("c1"))).size(), 5);
    EXPECT_EQ(await(accounts->getAll(QStringLiteral("c1"))).first().id(), cash);
}

TEST_F(LedgerTest, TheChartCarriesEachAccountsBalance) {
    const QString bank = addAccount("1010", "asset", cash);
    post(cash, sales, 100);
    post(bank, sales, 50);
    post(payables, bank, 20);
    const QList<AccountWithBalance> chart = await(accounts->getAllWithBalances(QStringLiteral("c1"), *gl));
    QStringList rows;
    for (const AccountWithBalance& a : chart) rows << a.account.code() + QLatin1Char('=') + QString::number(a.balance);
    // Bank has 50 - 20 = 30 and cash adds that to its own 100. The debit of 20 on the liability
    // counts against its normal side and gives -20, and sales collects both credits, 100 + 50. The
    // posting to bank thus appears in two rows, so the column can't be summed as it stands.
    EXPECT_EQ(rows, (QStringList{"1000=130", "1010=30", "2000=-20", "4000=150"}));
}

}  // namespace
}  // namespace kesto
