/*
 * Checks how typed companions turn into column maps, statements and stored rows, and how stored
 * rows come back as typed records. A test that goes through storage writes inside job(), which
 * waits for the closure to run on a Connection, and reads back with await(d.get(...)). Mapping and
 * equality tests instead hand map() rows built in memory, so they can feed it values a normal
 * write would not leave behind. The fixture owns the database returned by open() and closes it
 * after the test; a test that makes a second database ends that one itself.
 */
#include "core/database/app_database.h"
#include "kesto_test.h"
#include "wait.h"

#include <QSignalSpy>
#include <cmath>
#include <limits>

using namespace kesto;
using namespace kesto::testing;

namespace {

const QString stamp = QStringLiteral("2026-06-15T10:00:00.000");

// Sets just the seven columns the insert form requires, so status, source, currency and rate show
// the table defaults. Only the id varies: two entries with one id collide, and every entry belongs
// to c1, which the watch test filters on.
JournalEntriesCompanion entry(const QString& id) {
    return JournalEntriesCompanion::insert({.id = id, .companyId = "c1", .entryDate = "2026-06-15", .refNumber = "JE-2026-0001",
                                            .description = "Opening", .createdBy = "u1", .createdAt = stamp});
}

class RowModelTest : public KestoTest {
protected:
    // Closes and destroys the database before the base fixture tears down. The null check covers a
    // test that ends before open().
    void TearDown() override {
        if (db) await(db->close());
        db.reset();
        KestoTest::TearDown();
    }
    // A second call would destroy the former database, leaving references taken from it dangling,
    // so each test calls this once.
    AppDatabase& open() {
        db = std::make_unique<AppDatabase>();
        return *db;
    }
    // Blocks until the closure has run, which is why callers may capture locals by reference. An
    // exception thrown in the closure comes out of await, and the EXPECT_THROW checks rely on
    // that.
    template <typename F>
    auto job(F f) {
        return await(db->run(std::move(f)));
    }
    std::unique_ptr<AppDatabase> db;
};

TEST_F(RowModelTest, InsertFormTakesRequiredColumnsAndDefaultsFillTheRest) {
    auto& d = open();
    const auto e = entry("e1");
    // Absent fields yield no key at all, so the insert names only these seven columns and leaves
    // the others to their defaults.
    EXPECT_EQ(e.toColumns().keys(), (QStringList{"id", "company_id", "entry_date", "ref_number", "description", "created_by", "created_at"}));
    job([&](Connection& c) { c.insert(d.journalEntries(), e); });
    const auto rows = await(d.get(Select(d.journalEntries())));
    ASSERT_EQ(rows.size(), 1);
    const JournalEntry& r = rows.first();
    EXPECT_EQ(r.status(), "draft");
    EXPECT_EQ(r.source(), "manual");
    EXPECT_EQ(r.currency(), "USD");
    EXPECT_EQ(r.exchangeRate(), 1.0);
    // Each operand is an optional tested for presence, so one check covers three nullable columns.
    EXPECT_FALSE(r.sourceId() || r.postedAt() || r.reversedBy());
    // The row record leaves its null columns out.
    EXPECT_EQ(r.toColumns().keys(), (QStringList{"id", "company_id", "entry_date", "ref_number", "description", "status", "source",
                                                 "currency", "exchange_rate", "created_by", "created_at"}));
    EXPECT_EQ(r.toString(),
              "JournalEntry(id: e1, companyId: c1, entryDate: 2026-06-15, refNumber: JE-2026-0001, description: Opening, "
              "status: draft, source: manual, sourceId: null, currency: USD, exchangeRate: 1.0, createdBy: u1, "
              "createdAt: 2026-06-15T10:00:00.000, postedAt: null, reversedBy: null)");
    const QJsonObject json = r.toJson();
    // JSON keeps null columns, unlike toColumns(): the 11 keys above plus sourceId, postedAt and
    // reversedBy make 14.
    EXPECT_EQ(json.size(), 14);
    EXPECT_TRUE(json.value("postedAt").isNull());
    EXPECT_EQ(json.value("exchangeRate").toDouble(), 1.0);

    job([&](Connection& c) {
        c.insert(d.accounts(), AccountsCompanion::insert({.id = "a1", .companyId = "c1", .code = "1000", .name = "Cash",
                                                          .type = "asset", .createdAt = stamp}));
    });
    const Account a = await(d.get(Select(d.accounts()))).first();
    EXPECT_TRUE(a.isActive());
    EXPECT_FALSE(a.isSystem());
    EXPECT_TRUE(a.toString().contains("isActive: true, isSystem: false"));
    EXPECT_TRUE(a.toJson().value("isActive").isBool());
    // The six fields given above plus the defaulted is_active and is_system make 8; null columns
    // are left out here too.
    EXPECT_EQ(a.toColumns().size(), 8);
    EXPECT_EQ(a.toColumns().find(u"is_system")->value(), SqlValue::Value(false));
    // The record carries a bool but the column stores an integer. std::get<qint64> throws if the
    // stored value has another type, so this checks the storage form as well as the value.
    EXPECT_EQ(job([](Connection& c) { return std::get<qint64>(c.select("SELECT is_active FROM accounts").first().at(0)); }), 1);
}

// Absent leaves a column alone, present null writes NULL, a present value writes the value.
TEST_F(RowModelTest, AbsentPresentNullAndValueAcrossInsertUpdateAndUpsert) {
    auto& d = open();
    const auto& t = d.journalEntries();
    auto read = [&](const QString& id) { return await(d.get(Select(t).where(t.id().equals(id)))).first(); };

    auto withNull = entry("e1");
    // Assigning nullopt makes the field present with a null, which differs from never touching it:
    // source_id now appears in the column map.
    withNull.sourceId = std::nullopt;
    EXPECT_TRUE(withNull.toColumns().find(u"source_id")->isNull());
    job([&](Connection& c) { c.insert(t, withNull); });
    EXPECT_FALSE(read("e1").sourceId());

    job([&](Connection& c) { c.update(t, JournalEntriesCompanion{.sourceId = QString("inv-1")}, t.id().equals("e1")); });
    EXPECT_EQ(read("e1").sourceId(), "inv-1");
    job([&](Connection& c) { c.update(t, JournalEntriesCompanion{.status = "posted"}, t.id().equals("e1")); });
    EXPECT_EQ(read("e1").sourceId(), "inv-1") << "an absent field keeps the stored value";
    job([&](Connection& c) { c.update(t, JournalEntriesCompanion{.sourceId = std::nullopt}, t.id().equals("e1")); });
    EXPECT_FALSE(read("e1").sourceId()) << "a present null clears it";

    // Upsert of an existing row rewrites only the present fields.
    job([&](Connection& c) { c.update(t, JournalEntriesCompanion{.postedAt = stamp}, t.id().equals("e1")); });
    // The row now has status "posted" and a postedAt, and this companion mentions neither. Both
    // must survive while companyId and description change.
    job([&](Connection& c) {
        c.upsert(t, JournalEntriesCompanion{.id = "e1", .companyId = "c2", .entryDate = "2026-06-16", .refNumber = "JE-9",
                                            .description = "Pulled", .createdBy = "u9", .createdAt = stamp});
    });
    const JournalEntry up = read("e1");
    EXPECT_EQ(up.companyId(), "c2");
    EXPECT_EQ(up.description(), "Pulled");
    EXPECT_EQ(up.status(), "posted");
    EXPECT_EQ(up.postedAt(), stamp);
    // Upsert of a new id inserts it with the defaults.
    job([&](Connection& c) { c.upsert(t, entry("e2")); });
    EXPECT_EQ(read("e2").status(), "draft");

    // Upsert keeps the insertion order: no REPLACE, the rowid stays.
    const auto order = [&] {
        QStringList ids;
        for (const auto& r : job([](Connection& c) { return c.select("SELECT id FROM journal_entries ORDER BY rowid"); }))
            ids << std::get<QString>(r.at(0));
        return ids;
    };
    // With REPLACE, e1 would be deleted and inserted again under a rowid above that of e2, and the
    // order would read e2, e1.
    job([&](Connection& c) { c.upsert(t, entry("e1")); });
    EXPECT_EQ(order(), (QStringList{"e1", "e2"}));
}

TEST_F(RowModelTest, UpsertOfAPulledInvoiceKeepsItsAbsentLinks) {
    auto& d = open();
    const auto& t = d.invoices();
    auto pulled = [](const QString& notes) {
        // What sync has of an invoice: no bank account and no journal entry link.
        return InvoicesCompanion{.id = "i1", .companyId = "c1", .invoiceNumber = "INV-0001", .customerId = "k1",
                                 .invoiceDate = "2026-06-15", .dueDate = "2026-07-15", .status = "sent", .total = 100.0,
                                 .currency = "PKR", .notes = notes, .createdBy = "u1", .createdAt = stamp};
    };
    job([&](Connection& c) {
        c.upsert(t, pulled("first"));
        // The links are set locally between two pulls. The second upsert does not carry them, so
        // it must change the notes and leave both links as they are.
        c.update(t, InvoicesCompanion{.bankAccountId = QString("ba1"), .entryId = QString("je1")}, t.id().equals("i1"));
        c.upsert(t, pulled("second"));
    });
    const auto rows = await(d.get(Select(t)));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().bankAccountId(), "ba1");
    EXPECT_EQ(rows.first().entryId(), "je1");
    EXPECT_EQ(rows.first().notes(), "second");
}

TEST_F(RowModelTest, DestroyingTheDatabaseFinishesQueuedWritesFirst) {
    {
        AppDatabase d;
        // The futures are dropped, so nothing here waits for the inserts. The closures refer to d,
        // so its destructor has to run all 50 before the object goes away at the closing brace.
        for (int i = 0; i < 50; ++i)
            (void)d.run([&d, i](Connection& c) { c.insert(d.journalEntries(), entry(QString::number(i))); });
    }
    // Opened only after the first database is gone; it sees the same stored data, so the count
    // shows what reached storage.
    auto& d = open();
    EXPECT_EQ(job([&d](Connection& c) { return Select(d.journalEntries()).count(c); }), 50);
}

TEST_F(RowModelTest, EmptyCompanionUpdateRunsNoStatement) {
    auto& d = open();
    job([&](Connection& c) { c.insert(d.journalEntries(), entry("e1")); });
    QSignalSpy spy(&d, &Database::tablesChanged);
    // Gives the change signal of the insert time to arrive before the spy is cleared. Arriving
    // later, it would be counted against the empty update.
    settle();
    spy.clear();
    EXPECT_EQ(job([&](Connection& c) { return c.update(d.journalEntries(), JournalEntriesCompanion{}, {}); }), 0);
    EXPECT_TRUE(JournalEntriesCompanion{}.toColumns().isEmpty());
    // A wrongly sent signal may also arrive late, so the zero is checked only after another wait.
    settle();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(RowModelTest, IntegrityMessagesAreExact) {
    auto& d = open();
    const CompaniesCompanion missing{.id = "c1"};
    // The flag asks for insert rules, under which an absent required column is an error. Fields
    // are reported by their C++ names, createdAt rather than created_at.
    const IntegrityReport report = d.companies().validateIntegrity(missing, true);
    ASSERT_EQ(report.entries().size(), 2);
    EXPECT_EQ(report.entries()[0].field, "name");
    EXPECT_EQ(report.entries()[1].field, "createdAt");
    try {
        job([&](Connection& c) { c.insert(d.companies(), missing); });
        // Reached only if the insert did not throw; without it a silent success would skip every
        // check in the handler.
        FAIL() << "expected IntegrityError";
    } catch (const IntegrityError& e) {
        EXPECT_EQ(e.message(),
                  "Sorry, " + missing.toString() + " cannot be used for that because: \n"
                  "• name: This value was required, but isn't present\n"
                  "• createdAt: This value was required, but isn't present\n");
        EXPECT_TRUE(e.message().startsWith("Sorry, CompaniesCompanion(id: Value(c1), name: Value.absent(), "));
        EXPECT_TRUE(missing.toString().endsWith("createdAt: Value.absent(), rowid: Value.absent())"));
    }
    EXPECT_TRUE(d.companies().validateIntegrity(CompaniesCompanion{.baseCurrency = "PKR"}).isValid()) << "updates never miss columns";

    // A NULL in a NOT NULL column, which typed companions cannot carry, fails on update too.
    struct NullCountry {
        // Validation needs only toColumns() and toString() from its argument, so this local type
        // can stand in for a companion and pass a null that the typed field would not accept.
        ColumnMap toColumns(bool) const {
            ColumnMap m;
            m.add("country", SqlValue::null(ValueType::Text));
            return m;
        }
        QString toString() const { return "NullCountry()"; }
    };
    const IntegrityReport nullReport = d.companies().validateIntegrity(NullCountry{}, false);
    ASSERT_EQ(nullReport.entries().size(), 1);
    EXPECT_EQ(nullReport.entries()[0].field, "country");
    EXPECT_EQ(nullReport.entries()[0].reason,
              "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
    // The insert refused above left no row behind.
    EXPECT_EQ(job([](Connection& c) { return c.select("SELECT * FROM companies").size(); }), 0);
}

TEST_F(RowModelTest, BatchWithOneBadRowWritesNothing) {
    auto& d = open();
    const auto& b = d.supportedBanks();
    // The table may already hold rows, so the test compares with this count instead of expecting
    // zero.
    const qsizetype before = await(d.get(Select(b))).size();
    EXPECT_THROW(job([&](Connection& c) {
                     Batch batch;
                     batch.insertOrIgnore(b, SupportedBanksCompanion::insert({.id = "New Bank", .name = "New Bank", .country = "UAE"}));
                     // Built without the insert form, so the missing country gets past the
                     // compiler. Ignoring conflicts does not excuse a missing required column: the
                     // whole batch is refused, the valid first row included.
                     batch.insertOrIgnore(b, SupportedBanksCompanion{.id = "No Country", .name = "No Country"});
                     c.runBatch(batch);
                 }),
                 IntegrityError);
    EXPECT_EQ(await(d.get(Select(b))).size(), before);
    // A failing statement in the middle rolls the whole batch back too.
    EXPECT_THROW(job([&](Connection& c) {
                     Batch batch;
                     batch.insert(b, SupportedBanksCompanion::insert({.id = "New Bank", .name = "New Bank", .country = "UAE"}));
                     // Repeats the id of the row before it. That first insert would succeed alone,
                     // so an unchanged count shows it was undone.
                     batch.insert(b, SupportedBanksCompanion::insert({.id = "New Bank", .name = "Twice", .country = "UAE"}));
                     c.runBatch(batch);
                 }),
                 SqliteError);
    EXPECT_EQ(await(d.get(Select(b))).size(), before);
}

// How stored values read back into typed fields.
TEST_F(RowModelTest, MappingConvertsStrictly) {
    auto& d = open();
    const auto& co = d.companies();
    // Varies just the two columns under test. Nullable columns such as the owner name have no key
    // here and read as null.
    auto row = [](StoredValue fiscal, StoredValue created = QStringLiteral("2026-01-01")) {
        return ResultRow::of({{"id", QStringLiteral("c1")}, {"name", QStringLiteral("Shop")}, {"country", QStringLiteral("Pakistan")},
                              {"base_currency", QStringLiteral("PKR")}, {"fiscal_year_start", fiscal}, {"invoice_prefix", QStringLiteral("INV")},
                              {"bill_prefix", QStringLiteral("BILL")}, {"created_at", created}});
    };
    struct Case {
        StoredValue stored;
        std::optional<qint64> expected;  // none: the read fails
    };
    // Reals are cut toward zero, so -3.9 gives -3 where rounding down would give -4. Text must be
    // a whole integer from end to end: "12" reads as 12, while "12abc", "1.5" and the empty text
    // fail, as do NaN and NULL.
    const QList<Case> integerCases = {
        {qint64(7), 7}, {3.9, 3}, {-3.9, -3}, {QStringLiteral("12"), 12}, {QStringLiteral("-4"), -4},
        {QStringLiteral("12abc"), std::nullopt}, {QStringLiteral("1.5"), std::nullopt}, {QStringLiteral(""), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}, {StoredValue{}, std::nullopt},
    };
    for (const Case& c : integerCases) {
        if (c.expected)
            EXPECT_EQ(co.map(row(c.stored)).fiscalYearStart(), *c.expected);
        else
            EXPECT_THROW(co.map(row(c.stored)), MappingError);
    }
    EXPECT_THROW(co.map(row(qint64(1), StoredValue{})), MappingError) << "NULL in created_at";
    EXPECT_THROW(co.map(ResultRow::of({{"id", QStringLiteral("c1")}})), MappingError) << "a missing key reads as NULL";
    const Company ok = co.map(row(qint64(1)));
    EXPECT_FALSE(ok.ownerName());

    const auto& jl = d.journalLines();
    // Keys carry the table name, the form map() looks up when given a prefix.
    auto line = [](StoredValue debit) {
        return ResultRow::of({{"journal_lines.id", QStringLiteral("l1")}, {"journal_lines.entry_id", QStringLiteral("e1")},
                              {"journal_lines.account_id", QStringLiteral("a1")}, {"journal_lines.debit", debit},
                              {"journal_lines.credit", 0.0}, {"journal_lines.currency", QStringLiteral("USD")},
                              {"journal_lines.base_amount", qint64(5)}});
    };
    // An integer is accepted for a real column and widened, here 5 to 5.0; base_amount takes the
    // same path.
    EXPECT_EQ(jl.map(line(qint64(5)), "journal_lines").debit(), 5.0);
    EXPECT_EQ(jl.map(line(2.5), "journal_lines").debit(), 2.5);
    EXPECT_THROW(jl.map(line(QStringLiteral("2.5")), "journal_lines"), MappingError) << "text never reads as a real";
    EXPECT_THROW(jl.map(line(qint64(5))), MappingError) << "without the prefix the keys are not found";

    const auto& u = d.users();
    auto user = [](StoredValue active) {
        return ResultRow::of({{"id", QStringLiteral("u1")}, {"company_id", QStringLiteral("c1")}, {"name", QStringLiteral("A")},
                              {"email", QStringLiteral("e")}, {"password_hash", QStringLiteral("")}, {"role", QStringLiteral("admin")},
                              {"is_active", active}, {"created_at", QStringLiteral("t")}});
    };
    EXPECT_FALSE(u.map(user(qint64(0))).isActive());
    EXPECT_TRUE(u.map(user(qint64(1))).isActive());
    // Any of the stored integers tried here other than zero reads as true, not just 1.
    EXPECT_TRUE(u.map(user(qint64(2))).isActive());
}

TEST_F(RowModelTest, EqualityAndHashAgree) {
    auto& d = open();
    const auto& jl = d.journalLines();
    auto line = [&](double credit) {
        return jl.map(ResultRow::of({{"id", QStringLiteral("l1")}, {"entry_id", QStringLiteral("e1")}, {"account_id", QStringLiteral("a1")},
                                     {"debit", 0.0}, {"credit", credit}, {"currency", QStringLiteral("USD")}, {"base_amount", 1.0}}));
    };
    EXPECT_EQ(line(1.0), line(1.0));
    EXPECT_EQ(qHash(line(1.0)), qHash(line(1.0)));
    EXPECT_NE(line(1.0), line(1.5));
    EXPECT_EQ(line(0.0), line(-0.0));
    // The two zeros compare equal although their bits differ, so hashing the raw bits would break
    // the rule that equal records have equal hashes.
    EXPECT_EQ(qHash(line(0.0)), qHash(line(-0.0)));
    const JournalLine nan = line(std::nan(""));
    EXPECT_NE(nan, line(std::nan("")));
    // NaN is unequal to itself, so comparing fields alone would make this false. Both sides must
    // be the same object; two separately mapped records with NaN stay unequal, as checked above.
    EXPECT_EQ(nan, nan) << "an object equals itself";
    // Text keeps the sign that equality ignores.
    EXPECT_TRUE(line(-0.0).toString().contains("credit: -0.0"));
    EXPECT_TRUE(line(100000.0).toString().contains("credit: 100000.0"));

    EXPECT_EQ(entry("e1"), entry("e1"));
    EXPECT_EQ(qHash(entry("e1")), qHash(entry("e1")));
    EXPECT_NE(entry("e1"), entry("e2"));
    auto a = entry("e1");
    auto b = entry("e1");
    b.sourceId = std::nullopt;
    EXPECT_NE(a, b) << "a present null differs from an absent field";
}

TEST_F(RowModelTest, TablesAndColumnsCompareByAliasedName) {
    auto& d = open();
    // A second database gives distinct table objects of the same names, so equality here cannot
    // come from comparing addresses.
    AppDatabase other;
    EXPECT_TRUE(d.companies() == other.companies());
    EXPECT_EQ(qHash(d.companies()), qHash(other.companies()));
    const CompaniesTable excluded = d.companies().createAlias("excluded");
    EXPECT_FALSE(excluded == d.companies());
    EXPECT_EQ(excluded.aliasedName(), "excluded");
    EXPECT_EQ(excluded.entityName(), "companies");
    // A column compares together with its table's alias, so the same column under "excluded" is a
    // different one.
    EXPECT_FALSE(excluded.id() == d.companies().id());
    EXPECT_TRUE(d.companies().id() == other.companies().id());
    // The two tables have different C++ types; the casts select the comparison of the common base.
    EXPECT_FALSE(static_cast<const TableDescriptor&>(d.companies()) == static_cast<const TableDescriptor&>(d.users()));
    EXPECT_EQ(&d.companies().id(), &d.companies().id()) << "a column member is one object";
    await(other.close());
}

TEST_F(RowModelTest, LeftJoinGivesNoRecordForAMissingMatch) {
    auto& d = open();
    const auto& ba = d.bankAccounts();
    const auto& sb = d.supportedBanks();
    job([&](Connection& c) {
        for (const char* id : {"b1", "b2"})
            c.insert(ba, BankAccountsCompanion::insert({.id = id, .companyId = "c1", .accountId = "a1", .bankName = "Bank",
                                                        .accountName = "Main", .currency = "PKR", .createdAt = stamp}));
        // Only b1 gets a bank link. In b2 bank_id stays NULL, which equals nothing in SQL, so the
        // join finds no match for it. The linked bank is one the database already holds, since
        // this test inserts none.
        c.update(ba, BankAccountsCompanion{.bankId = QString("Meezan Bank Limited")}, ba.id().equals("b1"));
    });
    const auto rows = await(d.get(Join(ba).leftOuterJoin(sb, sb.id().equalsExp(ba.bankId())).orderBy({ba.id().asc()})));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].read(ba)->id(), "b1");
    // Must stop the test on failure, because the next line dereferences the record.
    ASSERT_TRUE(rows[0].read(sb));
    EXPECT_EQ(rows[0].read(sb)->swiftCode(), "MEZNPKKA");
    EXPECT_EQ(rows[1].read(ba)->id(), "b2");
    EXPECT_FALSE(rows[1].read(sb));
}

TEST_F(RowModelTest, WatchedSelectEmitsAfterEachCommitNotAfterRollback) {
    auto& d = open();
    const auto& t = d.journalEntries();
    QObject receiver;
    QList<qsizetype> sizes;
    auto sub = d.watch(Select(t).where(t.companyId().equals("c1")), &receiver,
                       [&](const QList<JournalEntry>& rows) { sizes << rows.size(); });
    // The first emission, for the still empty table, has to arrive before the insert; otherwise
    // the insert could already be part of it and the expected count of two would never be reached.
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 1; }));
    job([&](Connection& c) { c.insert(t, entry("e1")); });
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes.last(), 1);
    // The second insert repeats the id and throws, which undoes the first one as well.
    EXPECT_THROW(await(d.transaction([&](Connection& c) {
                     c.insert(t, entry("e2"));
                     c.insert(t, entry("e2"));
                 })),
                 SqliteError);
    // Leaves time for a wrong emission to arrive, since checking at once could pass too early.
    settle(100);
    EXPECT_EQ(sizes.size(), 2) << "a rollback announces nothing";
}

}  // namespace
