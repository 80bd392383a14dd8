/*
 * Runs createBusiness and checks what one creation leaves behind: a company row, its admin user, a
 * chart of 33 accounts, and a saved account that is marked active. Each fixture test writes
 * through the same cells it reads from, so the rows, the secure store and the active company id
 * can be compared with one another. The failure tests take a snapshot of nothing, or of three
 * businesses, and expect it unchanged after the exception. The last test uses no fixture: it kills
 * a child process at varying points and compares the database file with the secure-store file left
 * on disk.
 */
#include "features/onboarding/data/business_creation.h"

#include "cells_test.h"
#include "core/config.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/account_providers.h"
#include "features/onboarding/data/default_chart.h"

#include "core/utils/task_future.h"
#include "data_file_helper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace kesto;
using namespace kesto::testing;

namespace {

// The helpers wait for their asynchronous work, so a test body reads as plain sequential code and
// can look at the result on the next line.
class BusinessCreationTest : public CellsTest {
protected:
    std::shared_ptr<AppDatabase> db() { return cells->read(databaseProvider); }
    // An exception raised inside the creation comes out of await here, which is what lets the
    // failure tests use an ordinary try and catch.
    CreatedBusiness create(NewBusiness b) { return await(toFuture(createBusiness(*cells, std::move(b)))); }
    // The table name is pasted into the SQL because a name cannot be a bound parameter, so pass
    // literals. A count query yields one row even for an empty table, which is why first() needs
    // no check.
    qint64 count(const char* table) {
        auto d = db();
        return await(d->run([table](Connection& c) {
            return std::get<qint64>(c.select(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).first().at(0));
        }));
    }
    QList<AccountProfile> saved() { return await(cells->read(accountServiceProvider)->getSavedAccounts()); }
};

TEST_F(BusinessCreationTest, WritesTheCompanyItsOwnerAndTheDefaultChart) {
    NewBusiness b;
    // The blanks around the name tell two rules apart: the company row keeps the text as typed,
    // while the saved account's display name is trimmed to "Noor Stores".
    b.name = QStringLiteral("  Noor Stores ");
    b.ownerName = QStringLiteral("Ayesha");
    b.businessType = QStringLiteral("Pharmacy");
    b.country = QStringLiteral("UAE");
    b.currency = QStringLiteral("AED");
    b.email = QStringLiteral("noor@example.com");
    b.phone = QStringLiteral("+971501234567");
    b.location = QStringLiteral("Dubai");
    // The path is compared as text only; the test creates no such file, so creation must not
    // depend on the logo being readable.
    b.logoPath = QStringLiteral("/tmp/gone.png");
    const CreatedBusiness created = create(b);

    auto d = db();
    // The lambda holds its own share of the database and a copy of the id, so neither depends on
    // the locals of the test while the task runs.
    const auto company = await(d->run([d, id = created.companyId](Connection& c) {
        const auto& t = d->companies();
        return Select(t).where(t.id().equals(id)).first(c);
    }));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->name(), b.name);  // raw, blanks kept
    EXPECT_EQ(company->ownerName(), b.ownerName);
    EXPECT_EQ(company->businessType(), b.businessType);
    EXPECT_EQ(company->baseCurrency(), QStringLiteral("AED"));
    EXPECT_EQ(company->phone(), b.phone);
    EXPECT_EQ(company->logoPath(), b.logoPath);
    EXPECT_EQ(company->invoicePrefix(), QStringLiteral("INV"));
    EXPECT_EQ(company->billPrefix(), QStringLiteral("BILL"));

    const auto users = await(d->run([d](Connection& c) { return Select(d->users()).get(c); }));
    // A fatal check, since the lines below index users[0].
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].id(), created.userId);
    EXPECT_EQ(users[0].name(), QStringLiteral("Ayesha"));
    EXPECT_EQ(users[0].role(), QStringLiteral("admin"));
    EXPECT_EQ(users[0].passwordHash(), QString::fromUtf8(config::placeholderPasswordHash));

    // The 33 accounts in the order written, each a system account of this company.
    const auto accounts = await(d->run([d](Connection& c) {
        // The typed select states no order, so the accounts are first keyed by id and then put in
        // the order of rowid, which follows insertion here. Both queries read the same table in
        // one run, so each id from the second is found in the hash.
        QHash<QString, Account> byId;
        for (const Account& a : Select(d->accounts()).get(c)) byId.insert(a.id(), a);
        QList<Account> inOrder;
        for (const auto& row : c.select(QStringLiteral("SELECT id FROM accounts ORDER BY rowid")))
            inOrder.append(*byId.constFind(std::get<QString>(row.at(0))));
        return inOrder;
    }));
    ASSERT_EQ(accounts.size(), 33);
    QStringList codes;
    for (int i = 0; i < 33; ++i) {
        SCOPED_TRACE(i);
        // This compares the rows with the chart constant, so it proves a faithful copy but would
        // still pass if the constant itself were changed.
        EXPECT_EQ(accounts[i].code(), QString::fromUtf8(defaultChartOfAccounts[i].code));
        EXPECT_EQ(accounts[i].name(), QString::fromUtf8(defaultChartOfAccounts[i].name));
        EXPECT_EQ(accounts[i].type(), QString::fromUtf8(defaultChartOfAccounts[i].type));
        EXPECT_TRUE(accounts[i].isSystem());
        EXPECT_TRUE(accounts[i].isActive());
        EXPECT_EQ(accounts[i].companyId(), created.companyId);
        codes << accounts[i].code();
    }
    // The literal list pins the chart itself: an account added, dropped or moved in the constant
    // fails here even though the loop above agrees with it.
    EXPECT_EQ(codes.join(','),
              QStringLiteral("1000,1200,1400,2000,2200,3000,3900,4000,4100,4200,5000,6010,6020,6030,6040,6050,6100,6110,6120,"
                             "6200,6210,6300,6310,6400,6500,6510,6520,6600,6700,6800,6900,6950,6999"));
    // Index 5 is code 3000 and index 32 is the last one, 6999. The first name also carries an
    // apostrophe, which has to survive the insert.
    EXPECT_EQ(accounts[5].name(), QStringLiteral("Owner's Equity"));
    EXPECT_EQ(accounts[32].name(), QStringLiteral("Miscellaneous Expense"));

    const auto list = saved();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].companyId, created.companyId);
    EXPECT_EQ(list[0].userId, created.userId);
    EXPECT_EQ(list[0].displayName, QStringLiteral("Noor Stores"));
    EXPECT_EQ(list[0].businessType, QStringLiteral("Pharmacy"));
    EXPECT_EQ(list[0].avatarPath, b.logoPath);
    // The active company is held twice, in the secure store and in the provider's cell, and one
    // creation must set both to the same id.
    EXPECT_EQ(fakes.secureStore->values.value(AccountService::activeAccountIdKey), created.companyId);
    EXPECT_EQ(cells->read(activeCompanyIdProvider).id, created.companyId);
}

TEST_F(BusinessCreationTest, EmptyInputsTakeTheirStandIns) {
    NewBusiness b;
    // A name of blanks is not empty, so it shows where trimming happens. The company row keeps the
    // three blanks, while the display name has nothing left after trimming and becomes "Business".
    b.name = QStringLiteral("   ");
    const CreatedBusiness created = create(b);
    auto d = db();
    const auto user = await(d->run([d](Connection& c) { return Select(d->users()).first(c); }));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name(), QStringLiteral("Admin"));
    EXPECT_EQ(user->email(), QString::fromUtf8(config::placeholderEmail));
    const auto company = await(d->run([d](Connection& c) { return Select(d->companies()).first(c); }));
    EXPECT_EQ(company->name(), QStringLiteral("   "));
    EXPECT_EQ(company->ownerName(), QString());
    EXPECT_EQ(company->email(), QString());
    EXPECT_EQ(company->businessType(), QString());
    EXPECT_EQ(company->country(), QStringLiteral("Pakistan"));
    EXPECT_EQ(company->baseCurrency(), QStringLiteral("PKR"));
    const auto list = saved();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].displayName, QStringLiteral("Business"));
    EXPECT_EQ(list[0].email, QString::fromUtf8(config::placeholderEmail));
    // An empty business type is stored as an empty string in the company row but as no value at
    // all in the saved account.
    EXPECT_FALSE(list[0].businessType);
    EXPECT_EQ(list[0].companyId, created.companyId);

    // A second creation makes a second business with its own chart.
    create(NewBusiness{.name = QStringLiteral("Second")});
    EXPECT_EQ(count("companies"), 2);
    // Two charts of 33 accounts give 66, so the second business does not share or replace the
    // first one's accounts.
    EXPECT_EQ(count("accounts"), 66);
    EXPECT_EQ(saved().size(), 2);
}

// A failing insert part-way through the chart leaves nothing of the business behind.
TEST_F(BusinessCreationTest, AFailureAtTheTwentiethAccountRollsBackEverything) {
    // Index 19 is the twentieth account. The trigger below matches this code, so if the chart's
    // order changed, the failure would no longer come after nineteen accounts.
    ASSERT_EQ(QString::fromUtf8(defaultChartOfAccounts[19].code), QStringLiteral("6200"));
    auto d = db();
    await(d->run([](Connection& c) {
        // A temporary trigger belongs to the connection that created it, so the creation has to
        // write through this same connection. ABORT undoes just the failing statement and leaves
        // an open transaction as it is; removing the earlier rows therefore takes a rollback of
        // the whole creation.
        c.execute(QStringLiteral("CREATE TEMP TRIGGER fail_twentieth BEFORE INSERT ON accounts WHEN NEW.code = '6200' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));
    try {
        create(NewBusiness{.name = QStringLiteral("Doomed")});
        FAIL() << "the creation went through";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("disk full")), -1) << e.what();
    }
    EXPECT_EQ(count("companies"), 0);
    EXPECT_EQ(count("users"), 0);
    EXPECT_EQ(count("accounts"), 0);
    // The saved account and the active id live outside the database, where no rollback reaches
    // them, so they need checks of their own.
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_FALSE(fakes.secureStore->values.contains(AccountService::activeAccountIdKey));
}

// With three businesses saved a fourth is refused before anything is written.
TEST_F(BusinessCreationTest, TheAccountLimitIsCheckedBeforeWriting) {
    // Three creations fill the list to its limit, and the assertion after them makes sure that the
    // refusal below is caused by a full list.
    for (const char* name : {"One", "Two", "Three"}) create(NewBusiness{.name = QString::fromLatin1(name)});
    ASSERT_EQ(count("companies"), 3);
    try {
        create(NewBusiness{.name = QStringLiteral("Four")});
        FAIL() << "a fourth business was created";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Account limit reached (3/3)."));
    }
    EXPECT_EQ(count("companies"), 3);
    EXPECT_EQ(count("users"), 3);
    // Three charts of 33 accounts make 99; a fourth one begun and not undone would show up here.
    EXPECT_EQ(count("accounts"), 99);
    EXPECT_EQ(saved().size(), 3);
}

// A program killed at any point of creating businesses never leaves one in the books that no
// saved account reaches (the login screen lists the saved accounts). A real child process,
// with its secure store on disk, killed at seeded points.
TEST(BusinessCreationKilled, NeverLeavesABusinessWithoutItsSavedAccount) {
    // Counts the businesses found over all seeds. If each kill came before the first commit, the
    // loop would compare empty lists and pass without proving anything.
    int companiesSeen = 0;
    for (quint32 seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed gets a new folder, so no business from an earlier kill is counted again.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        {
            DataFileHelper child({"create", root.path(), QString::number(seed)});
            ASSERT_EQ(child.firstLine(), "creating");
            // The seed sets how much progress is awaited before the kill: seed 5 waits for 1
            // further line, seed 7 for 3, and seed 8 for none. An empty line ends the wait early,
            // as there is then nothing more to read.
            for (quint32 line = 0; line < seed % 4; ++line)
                if (child.nextLine().isEmpty()) break;
            child.kill();
        }
        QStringList companies;
        const QString dbPath = root.path() + "/Documents/mardel_db.sqlite";
        sqlite3* db = nullptr;
        // By default sqlite3_open creates a missing file, so existence is tested first. Reading a
        // database left by a killed process also makes SQLite recover from its journal, so the
        // query sees committed rows only.
        if (QFile::exists(dbPath) && sqlite3_open(QFile::encodeName(dbPath).constData(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT id FROM companies", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW) companies << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // This call and sqlite3_close both accept null, which they get when the prepare failed
            // or no database file was there.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        QSet<QString> saved;
        QFile store(root.path() + "/secure.json");
        // A store that was not yet written leaves the set empty, so a company already committed at
        // that moment fails the check below.
        if (store.open(QIODevice::ReadOnly)) {
            // The list is JSON text kept as a string value inside the outer JSON object, hence the
            // two parses.
            const QString list = QJsonDocument::fromJson(store.readAll()).object().value("kesto_saved_accounts").toString();
            for (const QJsonValue& profile : QJsonDocument::fromJson(list.toUtf8()).array())
                saved.insert(profile.toObject().value("companyId").toString());
        }
        // The check runs one way: a saved account whose company was not written yet is accepted,
        // but a company without a saved account is not. That favours saving the account no later
        // than the commit of the company.
        for (const QString& id : companies) EXPECT_TRUE(saved.contains(id)) << "no saved account for " << id.toStdString();
        companiesSeen += int(companies.size());
    }
    EXPECT_GT(companiesSeen, 0) << "no kill came after a business was created";
}

}  // namespace
