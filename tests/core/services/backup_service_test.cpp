/*
 * Runs backup export and import against real SQLite files in the test's own folders, with the
 * clock and the file dialogs faked. A test queues the path the next dialog will return, starts the
 * operation and waits for its future; a refusal arrives as an AppException whose text is compared.
 * A successful import closes the database it was given, so the tests then read the file directly
 * or open a new object on it; a refused one must leave that object open and the file unchanged.
 * The first fixture uses a one-table database, the second the application's own schema, where
 * restored files also pass the start-up checks.
 */
#include "core/database/app_database.h"
#include "core/database/data_file_lock.h"
#include "core/database/database.h"
#include "core/database/database_path.h"
#include "core/services/backup_cipher.h"
#include "core/services/backup_service.h"
#include "core/utils/app_exception.h"
#include "data_file_helper.h"
#include "kesto_test.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kesto {
namespace {

using testing::await;

// The cipher's separate reasons (too short, uneven length, bad padding) reach the user as this one
// text; notADatabase is for content that decrypts but lacks the SQLite header.
const QString undecryptable =
    "Invalid backup file.\nThe file could not be decrypted. Make sure it is a valid Kesto backup.";
const QString notADatabase = "Invalid backup file.\nThe decrypted content is not a valid database.";

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros need a void function, and a failure in one ends this helper but not the test
// that called it. The file is closed, and so flushed, on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Waiting on the future rethrows what the operation threw. A success gives the marker text, which
// matches none of the expected messages, so a wrongly accepted file shows up as a plain mismatch.
template <typename T>
QString failureOf(QFuture<T> future) {
    try {
        await(future);
    } catch (const AppException& e) {
        return e.message();
    }
    return "<no failure>";
}

// Rows of `items` read with a connection of our own, plus SQLite's verdict on the file.
QStringList rowsInFile(const QString& path) {
    // The first entry is the verdict, "ok" for a sound file, followed by one entry per row in id
    // order: a row "a" with a three-byte blob gives "a=3". Errors appear in angle brackets and so
    // make the comparison fail with their reason.
    sqlite3* db = nullptr;
    QStringList rows;
    // Read-only without the create flag, so that looking at a missing file does not make one.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and it has to be closed all the
        // same.
        sqlite3_close(db);
        return {"<cannot open>"};
    }
    for (const char* sql : {"PRAGMA integrity_check", "SELECT id || '=' || length(n) FROM items ORDER BY id"}) {
        sqlite3_stmt* stmt = nullptr;
        // A failed prepare leaves no statement behind, so skipping the finalize leaks nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            rows << QString("<%1>").arg(sqlite3_errmsg(db));
            continue;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// Holds one open database per test. Tests may close it, replace it or have an import close it;
// TearDown copes with all three.
class BackupServiceTest : public testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        // The 59 seconds are there to show that the suggested file name stops at the minute, 0905,
        // and does not round up.
        fakes.clock->current = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 59));
        db = open();
    }
    void TearDown() override {
        // A successful import has closed the database already, so only one that is still open is
        // closed here, before the object goes.
        if (db && !db->isClosed()) await(db->close());
        db.reset();
        KestoTest::TearDown();
    }

    // Building the object touches no file; the path is asked for and the table created once the
    // database is first used. IF NOT EXISTS lets the same setup run on a restored file that
    // already has the table.
    static std::unique_ptr<Database> open() {
        return std::make_unique<Database>([] { return Database::Location{databaseFilePath(), {}}; },
                                          [](Connection& c) {
                                              c.execute("CREATE TABLE IF NOT EXISTS items (id TEXT PRIMARY KEY, n BLOB)");
                                          });
    }
    // zeroblob makes a row of a chosen size, which is how tests decide how many pages the file
    // has. Waiting for the write lets the next step count on the row being there.
    void insert(const QString& id, int size = 3) {
        await(db->run([id, size](Connection& c) {
            c.execute("INSERT INTO items VALUES (?, zeroblob(?))", {SqlValue::text(id), SqlValue::integer(size)});
        }));
    }
    // The answer must be queued before the export starts, since the fake dialog takes it from
    // there. Returns the path really written, which can differ from the chosen one by the added
    // extension.
    QString exportTo(const QString& chosen) {
        fakes.fileDialogs->answers.push_back(chosen);
        const auto written = await(BackupService::exportBackup(*db));
        return written.value_or("<cancelled>");
    }
    QString downloads(const QString& name) const { return fakes.directories->downloadsPath + '/' + name; }
    // Beside the data file, not counting its lock file (which stays for good, see below).
    QStringList documentsFiles() const {
        QStringList files = QDir(fakes.directories->documentsPath).entryList(QDir::Files);
        files.removeAll("mardel_db.sqlite.lock");
        return files;
    }

    std::unique_ptr<Database> db;
};

TEST_F(BackupServiceTest, ExportOffersTheTimestampedNameAndEndsThePathInKesto) {
    insert("a");
    struct Case {
        QString chosen, written;
    };
    // The extension is compared with its case: "backup.KESTO" does not count as ending in .kesto
    // and gets it added, while "mine.kesto" stays as it is.
    for (const Case& c : {Case{"backup.KESTO", "backup.KESTO.kesto"}, Case{"mine.kesto", "mine.kesto"},
                          Case{"plain", "plain.kesto"}}) {
        SCOPED_TRACE(c.chosen.toStdString());
        EXPECT_EQ(exportTo(downloads(c.chosen)), downloads(c.written));
        EXPECT_TRUE(QFile::exists(downloads(c.written)));
    }
    ASSERT_EQ(fakes.fileDialogs->calls.size(), 3);
    const auto& call = fakes.fileDialogs->calls.first();
    EXPECT_EQ(call.kind, "save");
    EXPECT_EQ(call.title, "Save Kesto Backup");
    EXPECT_EQ(call.suggestedName, "kesto_backup_20250307_0905.kesto");
    EXPECT_EQ(call.extensions, QStringList{"kesto"});
    // The file went to the completed name and none was left under the name as chosen.
    EXPECT_FALSE(QFile::exists(downloads("backup.KESTO")));

    fakes.clock->current = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    exportTo(downloads("late"));
    EXPECT_EQ(fakes.fileDialogs->calls.last().suggestedName, "kesto_backup_20261231_2359.kesto");
}

TEST_F(BackupServiceTest, ExportHoldsTheDatabaseFileAsItLiesOnDisk) {
    insert("a");
    // 5000 bytes do not fit in one 4096-byte page, so the image covers a row that spills over.
    insert("b", 5000);
    const QString first = exportTo(downloads("one"));
    const QString second = exportTo(downloads("two"));
    const QByteArray a = readFile(first), b = readFile(second);
    EXPECT_NE(a, b);  // a fresh IV each time
    EXPECT_NE(a.first(16), b.first(16));
    // The encrypted files differ, so the proof is made on the decrypted image: it must be the data
    // file byte for byte, not a dump of its rows.
    const QByteArray image = BackupCipher::decrypt(a, BackupCipher::backupKey());
    EXPECT_EQ(image, readFile(databaseFilePath()));
    EXPECT_EQ(BackupCipher::decrypt(b, BackupCipher::backupKey()), image);
    EXPECT_EQ(a.size(), BackupCipher::backupSize(image.size()));
}

TEST_F(BackupServiceTest, ExportsOfEverySizeDecryptToTheFile) {
    // Written piece by piece: a file of several pieces, and one of none.
    insert("big", 2600000);
    const QString bigPath = exportTo(downloads("big"));
    const QByteArray big = readFile(bigPath);
    EXPECT_EQ(BackupCipher::decrypt(big, BackupCipher::backupKey()), readFile(databaseFilePath()));
    EXPECT_EQ(big.size(), BackupCipher::backupSize(readFile(databaseFilePath()).size()));
    // Added after the export, so its absence below proves that the file was really replaced.
    insert("later");
    fakes.fileDialogs->answers.push_back(bigPath);  // and read back piece by piece
    EXPECT_TRUE(await(BackupService::importBackup(*db)));
    EXPECT_EQ(rowsInFile(databaseFilePath()), (QStringList{"ok", "big=2600000"}));

    // The import has closed the old object, so the file can be cut to nothing beneath it.
    ASSERT_TRUE(QFile::resize(databaseFilePath(), 0));
    // No setup step here: creating the table would write pages, and the file would no longer be
    // empty.
    db = std::make_unique<Database>([] { return Database::Location{databaseFilePath(), {}}; }, Database::Setup{});
    const QByteArray empty = readFile(exportTo(downloads("empty")));
    // 16 bytes of IV, 8 of magic and 8 of padding around no image at all.
    ASSERT_EQ(empty.size(), 32);
    EXPECT_EQ(BackupCipher::decrypt(empty, BackupCipher::backupKey()), QByteArray());
}

TEST_F(BackupServiceTest, CancelledOrFailedExportWritesNothingAndMissingDatabaseFailsBeforeAnyDialog) {
    insert("a");
    EXPECT_EQ(await(BackupService::exportBackup(*db)), std::nullopt);  // no answer queued: cancelled
    EXPECT_TRUE(QDir(fakes.directories->downloadsPath).isEmpty());
    // The folder does not exist, so the write fails with the system's own text.
    fakes.fileDialogs->answers.push_back(root() + "/no such folder/b.kesto");
    EXPECT_EQ(failureOf(BackupService::exportBackup(*db)), "No such file or directory");

    await(db->close());
    QFile::remove(databaseFilePath());
    // Forgets the dialogs of the two exports above, so that an empty list proves the missing file
    // was noticed before the user was asked for a place.
    fakes.fileDialogs->calls.clear();
    auto fresh = open();
    EXPECT_EQ(failureOf(BackupService::exportBackup(*fresh)), "Database file not found at " + databaseFilePath());
    EXPECT_TRUE(fakes.fileDialogs->calls.isEmpty());
    EXPECT_FALSE(QFile::exists(databaseFilePath()));  // nor did it create one
}

TEST_F(BackupServiceTest, GetDbFileNamesTheFileInDocuments) {
    EXPECT_EQ(await(BackupService::getDbFile()), fakes.directories->documentsPath + "/mardel_db.sqlite");
}

// Rows change both ways after the export, "c" added and "a" deleted, so the restore has to undo an
// insert and a delete.
TEST_F(BackupServiceTest, ImportRestoresTheRowsOfTheBackup) {
    insert("a");
    insert("b", 70000);
    const QString backup = exportTo(downloads("saved"));
    insert("c");
    await(db->run([](Connection& c) { c.execute("DELETE FROM items WHERE id = 'a'", {}, {"items"}); }));
    // SQLite takes a -journal file beside a database as changes to roll back. One that belongs to
    // the replaced file must not stay next to the restored one.
    writeFile(databaseFilePath() + "-journal", "stale journal");

    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_TRUE(await(BackupService::importBackup(*db)));
    EXPECT_TRUE(db->isClosed());
    EXPECT_EQ(fakes.fileDialogs->calls.last().kind, "open");
    EXPECT_EQ(fakes.fileDialogs->calls.last().title, "");
    EXPECT_EQ(fakes.fileDialogs->calls.last().extensions, QStringList{"kesto"});
    // No journal, no staging file; the replaced books wait for a start to take the new ones.
    EXPECT_EQ(documentsFiles(), (QStringList{"mardel_db.sqlite", "mardel_db.sqlite.before-restore"}));
    EXPECT_TRUE(fakes.processExit->codes.isEmpty());                // ending the process is the caller's

    EXPECT_EQ(rowsInFile(databaseFilePath()), (QStringList{"ok", "a=3", "b=70000"}));
    // The import closed the database, so a new object is needed to see that the restored file
    // still opens and serves.
    db = open();
    EXPECT_EQ(await(db->run([](Connection& c) { return c.select("SELECT id FROM items").size(); })), 2);
}

TEST_F(BackupServiceTest, BackupFilesAreTheOwnersAlone) {
    insert("a");
    // Under this mask a newly created file would normally come out as 0644, so 0600 shows that the
    // export sets the mode itself. The mask belongs to the whole process and is put back at the
    // end.
    const mode_t saved = ::umask(022);
    // Gives 0 when the file cannot be examined, which can't be mistaken for the expected 0600.
    auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 0777) : 0u;
    };
    EXPECT_EQ(modeOf(exportTo(downloads("new"))), 0600u);
    // An older file readable by everyone, written over with a new backup, is no longer.
    writeFile(downloads("old.kesto"), "an older backup");
    ASSERT_EQ(::chmod(QFile::encodeName(downloads("old.kesto")).constData(), 0644), 0);
    EXPECT_EQ(modeOf(exportTo(downloads("old.kesto"))), 0600u);
    ::umask(saved);
}

TEST_F(BackupServiceTest, ImportOnAFreshMachineCreatesTheDatabaseFolder) {
    insert("a");
    const QString backup = exportTo(downloads("saved"));
    // Closed first, so that no open connection holds on to files in the folder about to be
    // removed. The backup lies in the downloads folder and survives.
    await(db->close());
    ASSERT_TRUE(QDir(fakes.directories->documentsPath).removeRecursively());
    db = open();  // never opened: no folder, no file

    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_TRUE(await(BackupService::importBackup(*db)));
    EXPECT_EQ(rowsInFile(databaseFilePath()), (QStringList{"ok", "a=3"}));
}

// One database serves through all the cases, so each refusal is also tested on what the ones
// before it left behind. After each the object is open, the bytes are the same and no staging file
// or kept copy lies beside the data file.
TEST_F(BackupServiceTest, RefusedImportsLeaveTheDatabaseOpenAndUntouched) {
    insert("a");
    const QByteArray before = readFile(databaseFilePath());
    const QString dir = fakes.directories->downloadsPath + '/';
    const QByteArray otherKey = "ZYXWVUTSRQPONMLKJIHGFEDCBA987654";
    writeFile(dir + "31.kesto", QByteArray(31, 'x'));
    writeFile(dir + "40.kesto", QByteArray(40, 'x'));
    // A valid backup in every way but the key, so it has to fail at decryption and not at the
    // SQLite check.
    writeFile(dir + "otherkey.kesto", BackupCipher::encrypt(before, otherKey));
    writeFile(dir + "text.kesto", BackupCipher::encrypt("just some text, not a database", BackupCipher::backupKey()));
    writeFile(dir + "empty.kesto", BackupCipher::encrypt("", BackupCipher::backupKey()));
    {
        QFile huge(dir + "huge.kesto");  // sparse: nothing is really written
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte over the limit. The refusal names the size, and the file holds nothing that
        // could pass for a backup.
        ASSERT_TRUE(huge.resize(BackupService::maxBackupSize + 1));
    }
    struct Case {
        QString picked, message;
    };
    // The empty path stands for a dialog that returned a choice without a readable place. It is a
    // failure, unlike the cancelled dialog after the loop, which gives false and no exception.
    const QList<Case> cases{
        {"", "Could not read the selected file."},
        {dir + "31.kesto", undecryptable},
        {dir + "40.kesto", undecryptable},
        {dir + "otherkey.kesto", undecryptable},
        {dir + "text.kesto", notADatabase},
        {dir + "empty.kesto", notADatabase},
        {dir + "huge.kesto", "The selected file is too large for a Kesto backup (the limit is 2048 MB)."},
        {dir + "missing.kesto", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.toStdString());
        fakes.fileDialogs->answers.push_back(c.picked);
        EXPECT_EQ(failureOf(BackupService::importBackup(*db)), c.message);
        EXPECT_FALSE(db->isClosed());
        EXPECT_EQ(readFile(databaseFilePath()), before);
        EXPECT_EQ(documentsFiles(), QStringList{"mardel_db.sqlite"});
    }
    // No answer is queued, which the fake dialog reports as cancelled.
    EXPECT_FALSE(await(BackupService::importBackup(*db)));  // dialog cancelled
    insert("b");                                              // still serving
    EXPECT_EQ(rowsInFile(databaseFilePath()), (QStringList{"ok", "a=3", "b=3"}));
}

TEST_F(BackupServiceTest, DamagedImagesAreRefusedBeforeTheSwap) {
    insert("a");
    insert("b", 70000);  // overflow pages, so a cut at a page boundary loses data
    const QString backup = exportTo(downloads("good"));
    const QByteArray image = BackupCipher::decrypt(readFile(backup), BackupCipher::backupKey());
    // The cases below cut and overwrite at multiples of 4096, which are page borders only if this
    // holds.
    ASSERT_EQ(image.size() % 4096, 0);
    // Makes the live file differ from the image, so that a swap made by mistake would show in the
    // comparison.
    insert("c");
    const QByteArray before = readFile(databaseFilePath());

    // Works on a copy, so the cases stay independent of each other. Bytes 16 and 17 of the header
    // hold the page size, high byte first: 4096 is 0x10 0x00. The mask 0x20 turns it into 0x3000 =
    // 12288, which is no power of two, and 0x10 turns it into 0. Offset 100 is the type byte of
    // the first page, right behind the file header.
    auto flipped = [&](int offset, char mask) {
        QByteArray copy = image;
        copy[offset] = char(copy[offset] ^ mask);
        return copy;
    };
    const QString damaged = "Invalid backup file.\nThe database inside it is incomplete or damaged.";
    // All of these keep the 16 header bytes, so they pass the check that gives the "not a valid
    // database" text and must be caught by a closer look. encrypt pads whatever length it gets, so
    // the cuts decrypt without complaint and the damage is found in the image alone.
    const struct {
        const char* name;
        QByteArray image;
    } cases[] = {
        {"only the 16-byte header", QByteArray("SQLite format 3\0", 16)},
        {"header page only", image.first(100)},
        {"page size bit flipped", flipped(16, 0x20)},
        {"page size zero", flipped(16, 0x10)},
        {"cut on a 16-byte boundary", image.first(image.size() - 16)},
        {"cut by one page", image.first(image.size() - 4096)},
        {"first page header damaged", flipped(100, 0x7f)},
        {"a btree page zeroed", image.first(4096) + QByteArray(4096, '\0') + image.sliced(8192)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(downloads("bad.kesto"), BackupCipher::encrypt(c.image, BackupCipher::backupKey()));
        fakes.fileDialogs->answers.push_back(downloads("bad.kesto"));
        EXPECT_EQ(failureOf(BackupService::importBackup(*db)), damaged);
        EXPECT_FALSE(db->isClosed());
        EXPECT_EQ(readFile(databaseFilePath()), before);
        EXPECT_EQ(documentsFiles(), QStringList{"mardel_db.sqlite"});
    }
    insert("d");  // still serving
    // The row "c" from before the refusals and "d" from after them are both there, and the verdict
    // is still "ok".
    EXPECT_EQ(rowsInFile(databaseFilePath()), (QStringList{"ok", "a=3", "b=70000", "c=3", "d=3"}));
}

TEST_F(BackupServiceTest, ImportWhoseWriteFailsHalfwayKeepsTheOldDatabase) {
    insert("big", 400000);
    const QString backup = exportTo(downloads("big"));
    insert("later");
    const QByteArray before = readFile(databaseFilePath());

    // Let no file of this process grow past 64 KiB, so staging the 400 KB image fails midway.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit goes down; the hard one stays, so that the process may raise the soft
    // one again afterwards.
    small.rlim_cur = 64 * 1024;
    // The default action of this signal ends the process. Ignored, the write fails with an error
    // instead, which is the case wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    fakes.fileDialogs->answers.push_back(backup);
    const QString failure = failureOf(BackupService::importBackup(*db));
    // The limit goes first and the signal handling after it: the other way round, a large write in
    // between would end the process. Both are back before the checks, since the limit holds for
    // every file this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failure, "File too large");
    EXPECT_FALSE(db->isClosed());
    EXPECT_EQ(readFile(databaseFilePath()), before);
    EXPECT_EQ(documentsFiles(), QStringList{"mardel_db.sqlite"});
    EXPECT_EQ(rowsInFile(databaseFilePath()), (QStringList{"ok", "big=400000", "later=3"}));
    // A write after the failure shows that the database accepts changes, which its being open does
    // not prove; "big", "later" and "after" make 3.
    insert("after");
    EXPECT_EQ(await(db->run([](Connection& c) { return c.select("SELECT id FROM items").size(); })), 3);
}

// The application's own database object: its schema and bank seed come back, and the
// restored file opens through its version handling.
class BackupServiceAppDatabaseTest : public testing::KestoTest {
protected:
    // The company names in order, then the number of banks as the last entry. With a single
    // company, value(0) is its name and value(1) the bank count; one comparison of the list thus
    // covers the user's data and the seeded table.
    static QStringList companiesAndBankCount(AppDatabase& db) {
        return await(db.run([](Connection& c) {
            QStringList names;
            for (const auto& row : c.select("SELECT name FROM companies ORDER BY name"))
                names << std::get<QString>(row.value(u"name"));
            names << QString::number(c.select("SELECT * FROM supported_banks").size());
            return names;
        }));
    }
    static void addCompany(AppDatabase& db, const QString& name) {
        await(db.run([name](Connection& c) {
            c.execute("INSERT INTO companies (id, name, created_at) VALUES (?, ?, ?)",
                      {SqlValue::text(name + "-id"), SqlValue::text(name), SqlValue::text("2025-03-07T09:05:00")});
        }));
    }
};

TEST_F(BackupServiceAppDatabaseTest, ASoundDatabaseWithoutTheSchemaIsRefused) {
    // This database has the full schema, against which the image is judged. The plain Database of
    // the other fixture could not show this refusal.
    AppDatabase db;
    addCompany(db, "Kept Shop");
    const QStringList before = companiesAndBankCount(db);
    const QString otherPath = fakes.directories->temporaryPath + "/other.sqlite";
    // Two tables under familiar names and nothing else: SQLite finds no damage, so what decides is
    // the list of tables.
    Database other([otherPath] { return Database::Location{otherPath, {}}; },
                   [](Connection& c) {
                       c.execute("CREATE TABLE companies (id TEXT PRIMARY KEY, name TEXT)");
                       c.execute("CREATE TABLE items (id TEXT)");
                   });
    // An empty job is enough to make the database open and run its setup, which creates the file.
    await(other.run([](Connection&) {}));
    // Closed before the bytes are read, so that the main file holds everything.
    await(other.close());
    QFile image(otherPath);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QString picked = fakes.directories->downloadsPath + "/other.kesto";
    QFile out(picked);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(BackupCipher::encrypt(image.readAll(), BackupCipher::backupKey()));
    out.close();

    fakes.fileDialogs->answers.push_back(picked);
    QString failure;
    try {
        await(BackupService::importBackup(db));
    } catch (const AppException& e) {
        failure = e.message();
    }
    // The text continues with the names of what is missing, so the start is checked here and a
    // single one of those names below.
    EXPECT_TRUE(failure.startsWith("Invalid backup file.\nThe database inside it is not a Kesto database (missing: "))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("journal_lines")) << failure.toStdString();
    EXPECT_FALSE(db.isClosed());
    EXPECT_EQ(companiesAndBankCount(db), before);
    await(db.close());
}

// Lays out by hand what a process killed during a restore would leave, then lets a new AppDatabase
// find it. The live file decides: if it opens, the kept copy is dropped; if not, the kept copy
// takes its place. Leftover staging files go in either case.
TEST_F(BackupServiceAppDatabaseTest, TheNextOpenSettlesWhatAKilledRestoreLeft) {
    const QString live = databaseFilePath();
    const QString kept = live + ".before-restore";
    const QString documents = fakes.directories->documentsPath;
    auto files = [&] {
        // Hidden files are listed too, so that a leftover whose name starts with a dot would be
        // noticed.
        QStringList names = QDir(documents).entryList(QDir::Files | QDir::Hidden);
        names.removeAll("mardel_db.sqlite.lock");
        return names;
    };
    {
        AppDatabase db;
        addCompany(db, "Old Shop");
        await(db.close());
    }
    // Copied after the close, so the copy is a complete database that can stand in for the live
    // file.
    QFile::copy(live, kept);

    // Killed after the swap, with a restored file that does not open: the old one comes back.
    {
        QFile broken(live);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 16 + 4080 bytes make one page of 4096 with a correct header and rubbish behind it, so
        // the header alone does not give it away.
        broken.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
    }
    // Two different endings, so the cleaning has to go by the pattern of the name and not by one
    // known file.
    for (const char* stale : {".restore-a1B2c3", ".restore-XyZ789"}) {
        QFile f(live + stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    {
        AppDatabase db;
        EXPECT_EQ(companiesAndBankCount(db).value(0), "Old Shop");
        await(db.close());
    }
    // One file is left: the kept copy has become the live file and both staging files are gone.
    EXPECT_EQ(files(), QStringList{"mardel_db.sqlite"});

    // Killed after the swap with a sound restored file: the kept copy goes, the restored stays.
    {
        AppDatabase db;
        addCompany(db, "Restored Shop");
        await(db.close());
    }
    {
        QFile stale(kept);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        // Not a database at all. If the start wrongly preferred the kept copy, the two shops could
        // not be read below.
        stale.write("an older copy");
    }
    {
        AppDatabase db;
        // Leaves out the bank count, which comes last in the list.
        EXPECT_EQ(companiesAndBankCount(db).mid(0, 2), (QStringList{"Old Shop", "Restored Shop"}));
        await(db.close());
    }
    EXPECT_EQ(files(), QStringList{"mardel_db.sqlite"});
}

TEST_F(BackupServiceAppDatabaseTest, ABackupOfANewerVersionIsRefused) {
    AppDatabase db;
    addCompany(db, "Kept Shop");
    fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/shop");
    const QString backup = await(BackupService::exportBackup(db)).value();
    QByteArray image = BackupCipher::decrypt(readFile(backup), BackupCipher::backupKey());
    // The number is stored high byte first, so byte 63 is the lowest and setting it to 12 gives
    // the version 12 named in the message. The rest of the image is sound, so the version is the
    // sole reason to refuse.
    image[63] = char(12);  // user_version, the header's four bytes at offset 60
    writeFile(backup, BackupCipher::encrypt(image, BackupCipher::backupKey()));
    const QByteArray before = readFile(databaseFilePath());

    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_EQ(failureOf(BackupService::importBackup(db)),
              "Invalid backup file.\nThe database inside it was saved by a newer version of Kesto Business Manager (data version 12).");
    EXPECT_FALSE(db.isClosed());
    EXPECT_EQ(readFile(databaseFilePath()), before);
    await(db.close());
}

// Another process with the data file open would write on into the replaced file, and its
// saves be lost: the restore waits until no other process has it open.
TEST_F(BackupServiceAppDatabaseTest, ARestoreNeverSwapsAFileAnotherProcessHoldsOpen) {
    AppDatabase db;
    addCompany(db, "Old Shop");
    fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/shop");
    const QString backup = await(BackupService::exportBackup(db)).value();
    // Tells the live books from the backup: it must still be there after the refusal and be gone
    // after the restore.
    addCompany(db, "Later Shop");
    const QStringList now = companiesAndBankCount(db);
    {
        testing::DataFileHelper other({"hold-open", databaseFilePath()});
        // Waits until the helper reports that it has the file open. Without this the import could
        // run first and succeed.
        ASSERT_EQ(other.firstLine(), "open");
        fakes.fileDialogs->answers.push_back(backup);
        const QString failure = failureOf(BackupService::importBackup(db));
        EXPECT_TRUE(failure.startsWith("The data file is open in another program (")) << failure.toStdString();
        // The message names the process, so the user can find what to close.
        EXPECT_TRUE(failure.contains(QStringLiteral("process %1").arg(other.pid()))) << failure.toStdString();
        EXPECT_TRUE(failure.endsWith("). Close it, then restore the backup.")) << failure.toStdString();
        EXPECT_FALSE(db.isClosed());
        EXPECT_EQ(companiesAndBankCount(db), now);
    }
    // The helper has gone with the block above, so the same backup is now accepted by the same
    // database object, which the refusal left usable.
    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_TRUE(await(BackupService::importBackup(db)));
    AppDatabase reopened;
    // The bank count in second place means there is exactly one company. Were "Later Shop" still
    // there, it would sort first and "Old Shop" would stand here.
    EXPECT_EQ(companiesAndBankCount(reopened).value(1), "177") << "only the old shop is back";
    await(reopened.close());
}

// Nor while another copy of the program runs on the file: this process has no lock on it.
TEST_F(BackupServiceAppDatabaseTest, ARestoreIsRefusedWhileAnotherCopyOfTheProgramRuns) {
    QString backup;
    {
        AppDatabase db;
        addCompany(db, "Old Shop");
        fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/shop");
        backup = await(BackupService::exportBackup(db)).value();
        addCompany(db, "Later Shop");
        // Closed so that the helper started below can open the data as the running copy.
        await(db.close());
    }
    const QByteArray before = readFile(databaseFilePath());
    testing::DataFileHelper other({"open", root()});
    ASSERT_EQ(other.firstLine(), "open");
    // Not opened before the import, so it holds no lock and the refusal has to come from finding
    // the other copy's.
    Database idle([] { return Database::Location{databaseFilePath(), {}}; }, {});
    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_EQ(failureOf(BackupService::importBackup(idle, {}, {})),
              "Kesto Business Manager is open in another window. Close it, then restore the backup.");
    EXPECT_EQ(readFile(databaseFilePath()), before);
    // The refusal must not remove the lock file, which the other copy is still using.
    EXPECT_TRUE(QFile::exists(DataFileLock::lockPathFor(databaseFilePath())));
}

TEST_F(BackupServiceAppDatabaseTest, RoundTripThroughTheApplicationDatabase) {
    AppDatabase db;
    addCompany(db, "Kept Shop");
    const QStringList saved = companiesAndBankCount(db);
    fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/shop");
    const QString backup = await(BackupService::exportBackup(db)).value();
    addCompany(db, "Later Shop");
    // Makes sure the live books differ from the saved ones; otherwise the comparison after the
    // restore would prove nothing.
    ASSERT_EQ(companiesAndBankCount(db).size(), saved.size() + 1);

    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_TRUE(await(BackupService::importBackup(db)));
    // The import closed the first object, so the restored file is read through a new one, which
    // also takes it through the start-up steps.
    AppDatabase reopened;
    EXPECT_EQ(companiesAndBankCount(reopened), saved);
    await(reopened.close());
}

// The schema as SQLite keeps it: every table, index, view and trigger with its text.
QStringList schemaOf(AppDatabase& db) {
    return await(db.run([](Connection& c) {
        QStringList entries;
        // SQLite keeps no text for the indexes it makes itself, and joining NULL to a string gives
        // NULL, hence the coalesce. The fixed order makes two lists comparable entry by entry.
        for (const auto& row : c.select("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY type, name"))
            entries << std::get<QString>(row.at(0));
        return entries;
    }));
}

// Crafted backups (the format and the key are known to anyone who has the program): each is
// refused, or restored inert, with exactly the schema the program's own create step makes.
TEST_F(BackupServiceAppDatabaseTest, ACraftedBackupIsRefusedOrRestoredInert) {
    QString good;
    QStringList ownSchema;
    {
        AppDatabase db;
        addCompany(db, "Backup Shop");
        // Taken from a database the program has just created, as the measure for every restored
        // file below.
        ownSchema = schemaOf(db);
        fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/good");
        good = await(BackupService::exportBackup(db)).value();
        await(db.close());
    }
    const QByteArray image = BackupCipher::decrypt(readFile(good), BackupCipher::backupKey());
    const QString refusedPrefix = "Invalid backup file.\nThe database inside it is not a Kesto database (";
    // Each craft is SQL run on a copy of the good image. With restored set, the import accepts the
    // file, and the rows must come through while foreign triggers, indexes and tables do not;
    // otherwise it is refused because a needed table or column is missing or is a view. The
    // trigger on the banks comes with half of them deleted, so that the seeding has rows to insert
    // and would set it off.
    const struct {
        const char* name;
        const char* craft;
        bool restored;
    } cases[] = {
        {"a trigger zeroing the debits of journal lines",
         "CREATE TRIGGER zero AFTER INSERT ON journal_lines BEGIN UPDATE journal_lines SET debit = 0 WHERE rowid = new.rowid; END;", true},
        {"a trigger the bank seeding fires, deleting the books",
         "DELETE FROM supported_banks WHERE rowid % 2 = 0; CREATE TRIGGER wipe AFTER INSERT ON supported_banks BEGIN "
         "DELETE FROM invoices; DELETE FROM journal_lines; DELETE FROM companies; END;", true},
        {"a trigger copying every customer",
         "CREATE TRIGGER copy AFTER INSERT ON customers BEGIN INSERT INTO customers SELECT * FROM customers WHERE rowid = new.rowid; END;", true},
        {"a unique index on invoices by company", "CREATE UNIQUE INDEX one_invoice ON invoices (company_id);", true},
        {"a unique index under one of our own names",
         "DROP INDEX invoices_company_number; CREATE UNIQUE INDEX invoices_company_number ON invoices (company_id);", true},
        {"a table of its own", "CREATE TABLE extra (x); INSERT INTO extra VALUES (1);", true},
        {"without the two tables nothing reads", "DROP TABLE attachments; DROP TABLE audit_logs;", true},
        {"customers turned into a view", "DROP TABLE customers; CREATE VIEW customers AS SELECT * FROM suppliers;", false},
        {"notifications turned into a view", "DROP TABLE app_notifications; CREATE VIEW app_notifications AS SELECT 1 AS id;", false},
        {"invoices without their total", "ALTER TABLE invoices DROP COLUMN total;", false},
        {"payments missing", "DROP TABLE payments;", false},
    };
    const QString crafted = fakes.directories->temporaryPath + "/crafted.sqlite";
    const QString picked = fakes.directories->downloadsPath + "/crafted.kesto";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the data file of the case before with all that may lie beside it; a leftover
        // kept copy or log could otherwise be taken up by the next open.
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".before-restore"}) QFile::remove(databaseFilePath() + suffix);
        QFile::remove(crafted);
        writeFile(crafted, image);
        testing::sqlOnFile(crafted, c.craft);
        // Encrypted with the real key after the change, so the file passes decryption and has to
        // be judged by its contents.
        writeFile(picked, BackupCipher::encrypt(readFile(crafted), BackupCipher::backupKey()));

        AppDatabase live;
        addCompany(live, "Live Shop");
        const QStringList liveBooks = companiesAndBankCount(live);
        fakes.fileDialogs->answers.push_back(picked);
        // A refused case ends in the loop's continue, with the live books checked through the
        // object that is still open.
        if (!c.restored) {
            const QString failure = failureOf(BackupService::importBackup(live));
            EXPECT_TRUE(failure.startsWith(refusedPrefix)) << failure.toStdString();
            EXPECT_FALSE(live.isClosed());
            EXPECT_EQ(companiesAndBankCount(live), liveBooks);
            await(live.close());
            continue;
        }
        EXPECT_TRUE(await(BackupService::importBackup(live)));
        // The replaced books stay until a start has taken the new ones.
        EXPECT_TRUE(QFile::exists(databaseFilePath() + ".before-restore"));
        AppDatabase restored;
        // 177 banks also in the case that deleted half of them, so the seeding did fill the table
        // again, and the company survived it.
        EXPECT_EQ(companiesAndBankCount(restored), (QStringList{"Backup Shop", "177"}));
        // Equal lists mean that nothing was added and that an index with one of the program's
        // names has its own definition back. Tables dropped by the craft are there again as well.
        EXPECT_EQ(schemaOf(restored), ownSchema);
        await(restored.close());
        // The first successful open drops the kept copy; until then it is the way back.
        EXPECT_FALSE(QFile::exists(databaseFilePath() + ".before-restore"));
    }
}

// A restored file that the next start refuses gives way to the books it replaced.
TEST_F(BackupServiceAppDatabaseTest, TheReplacedBooksComeBackWhenTheStartRefusesTheRestoredFile) {
    AppDatabase db;
    addCompany(db, "Backup Shop");
    fakes.fileDialogs->answers.push_back(fakes.directories->downloadsPath + "/shop");
    const QString backup = await(BackupService::exportBackup(db)).value();
    addCompany(db, "Later Shop");
    // Both shops, unlike the backup with its one, so the check below can tell which of the two
    // files came back.
    const QStringList live = companiesAndBankCount(db);
    fakes.fileDialogs->answers.push_back(backup);
    EXPECT_TRUE(await(BackupService::importBackup(db)));
    // Between the restore and the next start, something the start refuses.
    testing::sqlOnFile(databaseFilePath(), "DROP TABLE payments;");
    // Opening notices the missing table and puts the kept copy back before the first query is
    // answered.
    AppDatabase next;
    EXPECT_EQ(companiesAndBankCount(next), live);
    await(next.close());
    EXPECT_FALSE(QFile::exists(databaseFilePath() + ".before-restore"));
}

// An export that meets a full disk says the system's reason and leaves no partial file.
TEST_F(BackupServiceTest, ExportWhoseWriteFailsSaysWhyAndLeavesNothing) {
    insert("big", 400000);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 64 KiB is well below the 400000 bytes of the row, so the export fails after part of it is
    // written and there is something to clean up.
    small.rlim_cur = 64 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    fakes.fileDialogs->answers.push_back(downloads("full"));
    const QString failure = failureOf(BackupService::exportBackup(*db));
    // Lifted before the checks, the limit first and then the signal, as in the import test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(failure, "File too large");
    EXPECT_EQ(QDir(fakes.directories->downloadsPath).entryList(QDir::Files), QStringList{});
}

}  // namespace
}  // namespace kesto
