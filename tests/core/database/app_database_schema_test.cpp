/*
 * Checks what opening the SQLite data file does to it: the schema and bank rows it creates, how
 * files with other versions or missing parts are repaired or refused, and when the file must stay
 * untouched. Tests typically open and close the database once to get a complete file, alter that
 * file through a separate sqlite3 handle, then open again and inspect the outcome. Opening is
 * lazy: constructing the database touches nothing, and the first statement creates or upgrades the
 * file. Both sides find the file through the same path function, so each closes its handle before
 * the other relies on the contents.
 */
#include "core/database/app_database.h"
#include "core/database/data_file_problem.h"
#include "core/database/database_path.h"
#include "core/database/own_indexes.h"
#include "data_file_helper.h"
#include "kesto_test.h"
#include "wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>
#include <sqlite3.h>

using namespace kesto;
using namespace kesto::testing;

namespace {

// Plain sqlite3 access to the file, to prepare and inspect it behind the program's back.
class RawFile {
public:
    // sqlite3_open may create a missing file instead of failing, so a wrong path shows up later as
    // missing tables, not as an error here.
    explicit RawFile(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    ~RawFile() { sqlite3_close(m_db); }
    // ASSERT returns only from this helper; the calling test runs on after a failed statement.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    QStringList column(const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. If preparing fails, the statement stays null, the step returns an error instead
        // of a row, and the list comes back empty.
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            out << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("<null>"));
        }
        // An unfinalized statement would make sqlite3_close refuse to close, leaving the file open
        // behind the next step of the test.
        sqlite3_finalize(st);
        return out;
    }
    // Takes the first column of the first row. No rows, a NULL or text that is not a number all
    // read as 0, so an expected 0 would not tell these apart.
    qint64 number(const char* sql) { return column(sql).value(0).toLongLong(); }

private:
    sqlite3* m_db = nullptr;
};

QStringList goldenSchema() {
    QFile f(QStringLiteral(KESTO_TEST_SOURCE_DIR "/core/database/golden/schema.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // The newline at the end of the file yields one empty last element; without dropping it the
    // count would be 30 instead of 29. Each statement must stay on a single line of the golden
    // file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

class AppDatabaseSchemaTest : public KestoTest {
protected:
    // Opens the file once through a fresh database object, as a new process would.
    void openOnce() {
        AppDatabase db;
        // The empty statement is what triggers the opening, with its creation, upgrade and
        // seeding.
        await(db.run([](Connection&) {}));
        // Waiting for the close matters: callers go on to alter or hash the file directly.
        await(db.close());
    }
    QStringList tables() {
        RawFile f(databaseFilePath());
        return f.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    }
};

TEST_F(AppDatabaseSchemaTest, FreshFileHasExactlyTheGoldenSchema) {
    // Works in two halves: first the statements the program would issue are compared with the
    // golden file, then the text SQLite really stored is. A schema change has to update the golden
    // file as well as the counts here.
    AppDatabase db;
    QStringList written;
    for (const TableDescriptor* t : db.allSchemaEntities()) written << t->createTableStatement();
    // The tables, then the indexes of our own.
    written += ownIndexStatements();
    const QStringList golden = goldenSchema();
    // 24 tables followed by 5 indexes. Asserted, not expected, because the loops below index both
    // lists up to 28.
    ASSERT_EQ(written.size(), 29);
    ASSERT_EQ(golden.size(), 29);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(written[i], golden[i]) << "statement " << i + 1;

    await(db.run([](Connection&) {}));
    await(db.close());
    // SQLite keeps each statement without IF NOT EXISTS and the semicolon.
    RawFile f(databaseFilePath());
    const QStringList stored = f.column("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    ASSERT_EQ(stored.size(), 24);
    for (int i = 0; i < 24; ++i) {
        QString expected = golden[i];
        expected.replace("CREATE TABLE IF NOT EXISTS ", "CREATE TABLE ");
        expected.chop(1);
        EXPECT_EQ(stored[i], expected);
    }
    // The indexes SQLite makes by itself for primary keys have a NULL sql text, so this condition
    // leaves just those created by a statement.
    const QStringList indexes = f.column("SELECT sql FROM sqlite_master WHERE type <> 'table' AND sql IS NOT NULL ORDER BY rowid");
    ASSERT_EQ(indexes.size(), 5) << "no view or trigger, only the listed indexes";
    for (int i = 0; i < 5; ++i) {
        // Index statements follow the tables in the golden file, so the first is at position 24
        // and the last at 28.
        QString expected = golden[24 + i];
        expected.replace("CREATE INDEX IF NOT EXISTS ", "CREATE INDEX ");
        expected.chop(1);
        EXPECT_EQ(indexes[i], expected);
    }
    EXPECT_EQ(f.number("PRAGMA user_version"), 11);
}

TEST_F(AppDatabaseSchemaTest, ColumnsCountAsDeclared) {
    AppDatabase db;
    QMap<ValueType, int> byType;
    int total = 0, written = 0;
    for (const TableDescriptor* t : db.allSchemaEntities()) {
        for (const ColumnDescriptor* c : t->columns()) {
            ++byType[c->type()];
            ++total;
        }
        const auto key = t->primaryKey();
        ASSERT_EQ(key.size(), 1);
        EXPECT_EQ(key.first()->name(), "id");
    }
    written = int(db.allSchemaEntities().size());
    EXPECT_EQ(written, 24);
    EXPECT_EQ(total, 274);
    // The four kinds add up to the total: 218 + 41 + 3 + 12 = 274. Booleans are counted apart from
    // integers although both are stored as INTEGER; the CHECK on is_active below is what limits
    // such a column to 0 and 1.
    EXPECT_EQ(byType[ValueType::Text], 218);
    EXPECT_EQ(byType[ValueType::Real], 41);
    EXPECT_EQ(byType[ValueType::Integer], 3);
    EXPECT_EQ(byType[ValueType::Boolean], 12);
    EXPECT_EQ(db.companies().country().definition(), "\"country\" TEXT NOT NULL DEFAULT 'Pakistan'");
    EXPECT_EQ(db.users().isActive().definition(), "\"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" IN (0, 1))");
    EXPECT_EQ(db.users().companyId().definition(), "\"company_id\" TEXT NOT NULL REFERENCES companies (id)");
    EXPECT_EQ(db.journalLines().debit().definition(), "\"debit\" REAL NOT NULL DEFAULT 0.0");
}

// How an existing file is treated at opening, by its stored version and contents.
TEST_F(AppDatabaseSchemaTest, VersionHandlingCases) {
    struct Case {
        const char* name;
        std::function<void(RawFile&)> prepare;  // null: no file at all
        // Whether the second opening may change the bytes of the file.
        bool expectWrite;
    };
    const QList<Case> cases = {
        {"new file", nullptr, true},
        {"complete file at 11", [](RawFile&) {}, false},
        {"version 0 with tables", [](RawFile& f) { f.exec("PRAGMA user_version = 0"); }, true},
        {"version 10 without app_notifications",
         [](RawFile& f) {
             f.exec("DROP TABLE app_notifications");
             f.exec("PRAGMA user_version = 10");
         },
         true},
        {"version 11 with a bank missing",
         [](RawFile& f) { f.exec("DELETE FROM supported_banks WHERE id = 'Meezan Bank Limited'"); }, true},
        {"file of another device, without our indexes",
         [](RawFile& f) {
             f.exec("DROP INDEX invoices_company_number");
             f.exec("DROP INDEX bank_transactions_account_amounts");
         },
         true},
        {"version -1", [](RawFile& f) { f.exec("PRAGMA user_version = -1"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so nothing altered for the previous case carries over.
        QFile::remove(databaseFilePath());
        if (c.prepare) {
            openOnce();
            // This handle closes at the end of the block, before the hash is taken, so the
            // alteration counts as part of the state before the opening.
            RawFile f(databaseFilePath());
            c.prepare(f);
        }
        const QByteArray before = fileHash(databaseFilePath());
        openOnce();
        // Comparing hashes also catches writes that leave the contents equal: a complete file at
        // version 11 must come through byte for byte the same.
        EXPECT_EQ(before != fileHash(databaseFilePath()), c.expectWrite);
        RawFile f(databaseFilePath());
        // Whatever the starting point, the result is the same complete file. Version 10 without
        // app_notifications, for example, goes from 23 tables back to 24 and is stamped 11.
        EXPECT_EQ(f.number("PRAGMA user_version"), 11);
        EXPECT_EQ(f.number("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 24);
        EXPECT_EQ(f.number("SELECT count(*) FROM supported_banks"), 177);
        EXPECT_EQ(f.number("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"), 5);
    }
}

TEST_F(AppDatabaseSchemaTest, AnUnresolvedDocumentsFolderFailsTheOpeningAndWritesNothing) {
    for (const QString& folder : {QString(), QStringLiteral("relative/Documents")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString cwd = QDir::currentPath();
        // A relative path would resolve against the working directory, so moving it to the test
        // root makes a stray file land where the checks below look for it.
        QDir::setCurrent(root());
        fakes.directories->documentsPath = folder;
        EXPECT_EQ(databaseFilePath(), QString());
        {
            AppDatabase db;
            QString message;
            try {
                // The failure surfaces here as an exception. If nothing were thrown, the message
                // would stay empty and the comparison below would fail.
                db.run([](Connection&) {}).waitForFinished();
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
            }
            EXPECT_EQ(message, QString::fromLatin1(noDocumentsFolderMessage));
            db.close().waitForFinished();
        }
        EXPECT_FALSE(QFile::exists(QDir(root()).filePath(QString::fromLatin1(databaseFileName))));
        EXPECT_FALSE(QFile::exists(QDir(root()).filePath(QStringLiteral("relative/Documents/mardel_db.sqlite"))));
        QDir::setCurrent(cwd);
    }
}

// The upgrade adds only the notifications table; a file that lacks another one is refused
// (data_file_test.cpp), not opened half empty.
TEST_F(AppDatabaseSchemaTest, OlderFileGetsOnlyTheNotificationsTable) {
    openOnce();
    {
        RawFile f(databaseFilePath());
        f.exec("DROP TABLE app_notifications");
        f.exec("PRAGMA user_version = 10");
    }
    openOnce();
    const QStringList t = tables();
    EXPECT_TRUE(t.contains("app_notifications"));
    EXPECT_EQ(t.size(), 24);
}

TEST_F(AppDatabaseSchemaTest, NewerFileIsRefusedAndNotAltered) {
    openOnce();
    {
        RawFile f(databaseFilePath());
        // The dropped table serves as a probe: if the upgrade ran on this file despite the
        // refusal, the table would be back.
        f.exec("DROP TABLE app_notifications");
        f.exec("PRAGMA user_version = 12");
    }
    {
        AppDatabase db;
        EXPECT_THROW(await(db.run([](Connection&) {})), DataFileError);
        // Closing has to work after a refused opening too.
        await(db.close());
    }
    EXPECT_FALSE(tables().contains("app_notifications"));
    RawFile f(databaseFilePath());
    EXPECT_EQ(f.number("PRAGMA user_version"), 12) << "never stamped back";
}

TEST_F(AppDatabaseSchemaTest, BanksAreSeededOnceWithTheirNamesAsIds) {
    openOnce();
    RawFile f(databaseFilePath());
    EXPECT_EQ(f.number("SELECT count(*) FROM supported_banks"), 177);
    EXPECT_EQ(f.number("SELECT count(DISTINCT id) FROM supported_banks WHERE id = name"), 177);
    // Ordering by the smallest rowid lists the countries in the order they were inserted, so the
    // seed's order is checked along with its counts, which add up to 177.
    const QStringList perCountry = f.column("SELECT country || ':' || count(*) FROM supported_banks GROUP BY country ORDER BY min(rowid)");
    EXPECT_EQ(perCountry, (QStringList{"Pakistan:24", "UAE:10", "Saudi Arabia:10", "USA:10", "UK:10", "India:10",
                                       "Canada:8", "Australia:8", "Qatar:6", "Kuwait:7", "Oman:6", "Bahrain:6",
                                       "Bangladesh:8", "Malaysia:7", "Singapore:5", "Germany:7", "France:6",
                                       "Turkey:8", "Egypt:7", "South Africa:7", "Nigeria:7"}));
    // Joining with NULL gives NULL in SQL, so the leading bar also proves that the swift code is
    // an empty string and not NULL.
    EXPECT_EQ(f.column("SELECT swift_code || '|' || bank_type || '|' || (logo_url IS NOT NULL) FROM supported_banks WHERE id = 'Easypaisa Digital Bank'"),
              QStringList{"|Digital/Microfinance|1"});
    EXPECT_EQ(f.number("SELECT count(*) FROM supported_banks WHERE id = 'First Abu Dhabi Bank (FAB)' AND logo_url IS NULL"), 1);
    EXPECT_EQ(f.number("SELECT count(*) FROM supported_banks WHERE logo_url IS NOT NULL"), 24);
    // Names beyond ASCII must survive the way from source text to the file unchanged.
    EXPECT_EQ(f.number("SELECT count(*) FROM supported_banks WHERE name IN ('Crédit Agricole', 'Türkiye İş Bankası (İşbank)')"), 2);
}

TEST_F(AppDatabaseSchemaTest, DeletedBankComesBackAndEditedBanksStayEdited) {
    openOnce();
    {
        RawFile f(databaseFilePath());
        f.exec("UPDATE supported_banks SET website = 'edited' WHERE id = 'HBL' OR id = 'Habib Bank Limited (HBL)'");
        f.exec("DELETE FROM supported_banks WHERE id = 'Meezan Bank Limited'");
    }
    AppDatabase db;
    QSet<QString> changed;
    QObject::connect(&db, &Database::tablesChanged, [&](const QSet<QString>& t) { changed += t; });
    // This read is the first statement, so the reseeding has happened by the time it returns the
    // deleted bank.
    const auto meezan = await(db.get(Select(db.supportedBanks()).where(db.supportedBanks().id().equals("Meezan Bank Limited"))));
    ASSERT_EQ(meezan.size(), 1);
    EXPECT_EQ(meezan.first().bankType(), "Islamic");
    EXPECT_EQ(meezan.first().swiftCode(), "MEZNPKKA");
    const auto hbl = await(db.get(Select(db.supportedBanks()).where(db.supportedBanks().id().equals("Habib Bank Limited (HBL)"))));
    ASSERT_EQ(hbl.size(), 1);
    // Seeding fills in missing rows without overwriting existing ones; otherwise a user's edit
    // would vanish at the next start.
    EXPECT_EQ(hbl.first().website(), "edited");
    EXPECT_EQ(await(db.run([&db](Connection& c) { return Select(db.supportedBanks()).count(c); })), 177);
    await(db.close());
}

TEST_F(AppDatabaseSchemaTest, PickerReadOrdersByName) {
    AppDatabase db;
    const auto& b = db.supportedBanks();
    const auto pakistan = await(db.get(Select(b).where(b.country().equals("Pakistan")).orderBy({b.name().asc()})));
    ASSERT_EQ(pakistan.size(), 24);
    EXPECT_EQ(pakistan.first().name(), "Al Baraka Bank Pakistan");
    // Strictly less, so two equal names in a row would fail as well as a wrong order.
    for (int i = 1; i < pakistan.size(); ++i) EXPECT_LT(pakistan[i - 1].name(), pakistan[i].name());
    await(db.close());
}

TEST_F(AppDatabaseSchemaTest, CloseBeforeAnyStatementCreatesNoFile) {
    {
        AppDatabase db;
        auto closing = db.close();
        // Checked without waiting: with no file opened there is nothing to finish. A statement
        // after the close must throw and must not open the file after all.
        EXPECT_TRUE(closing.isFinished());
        EXPECT_THROW(await(db.run([](Connection&) {})), DatabaseClosedError);
    }
    EXPECT_FALSE(QFile::exists(databaseFilePath()));
}

TEST_F(AppDatabaseSchemaTest, FailedStepIsRememberedAndVersionNotWritten) {
    openOnce();
    {
        // A bank table without the seed's columns makes the seed fail at the next opening.
        RawFile f(databaseFilePath());
        f.exec("DROP TABLE supported_banks");
        f.exec("CREATE TABLE supported_banks (id TEXT PRIMARY KEY)");
        f.exec("PRAGMA user_version = 10");
    }
    AppDatabase db;
    EXPECT_THROW(await(db.run([](Connection&) {})), SqliteError);
    EXPECT_THROW(await(db.run([](Connection&) {})), SqliteError) << "the failure is remembered";
    await(db.close());
    RawFile f(databaseFilePath());
    // The version stays at 10 because seeding failed. Stamping 11 regardless would make a
    // half-prepared file pass for a finished one.
    EXPECT_EQ(f.number("PRAGMA user_version"), 10);
}

TEST_F(AppDatabaseSchemaTest, ForeignKeysAreNotEnforced) {
    AppDatabase db;
    // SQLite checks REFERENCES clauses only on connections that switch foreign keys on. The users
    // table declares one on company_id, yet a user of a company that does not exist is stored;
    // switching enforcement on would make this insert throw.
    await(db.run([&db](Connection& c) {
        c.insert(db.users(), UsersCompanion::insert({.id = "u1", .companyId = "no-such-company", .name = "Admin",
                                                     .email = "a@b.c", .passwordHash = "", .createdAt = "2026-06-15T10:00:00.000"}));
    }));
    const auto users = await(db.get(Select(db.users())));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().companyId(), "no-such-company");
    await(db.close());
}

}  // namespace
