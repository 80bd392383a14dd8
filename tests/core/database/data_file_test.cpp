// The data file at opening: files the program must not touch (a newer version's, another
// program's, one missing a table, a damaged one, a read-only one) are refused and left byte
// for byte as they were; one program per file (a second real process); a busy file waits;
// the files are the owner's alone.
#include "core/database/app_database.h"
#include "core/database/data_file_check.h"
#include "core/database/data_file_lock.h"
#include "core/database/database_path.h"
#include "data_file_helper.h"
#include "kesto_test.h"
#include "wait.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kesto;
using namespace kesto::testing;
using Kind = DataFileProblem::Kind;

namespace {

unsigned modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

// The problem a fresh database object (a new start) finds, or nullopt when it opens.
std::optional<DataFileProblem> openingProblem() {
    AppDatabase db;
    std::optional<DataFileProblem> problem;
    try {
        await(db.run([](Connection&) {}));
    } catch (...) {
        problem = dataFileProblem(std::current_exception(), databaseFilePath());
    }
    await(db.close());
    return problem;
}

QStringList schemaTables() { return AppDatabase().tableNames(); }

void expectOpens() {
    const auto problem = openingProblem();
    EXPECT_FALSE(problem.has_value()) << (problem ? problem->describe().toStdString() : std::string());
}

class DataFileTest : public KestoTest {
public:  // for the cases' own steps
    QString dbPath() const { return databaseFilePath(); }
    // A complete file of ours, as the program leaves it.
    void makeOurFile() { expectOpens(); }
    // The file's root page of `table`, for damage in the middle of the file.
    qint64 rootPage(const QString& table) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(dbPath()).constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &st, nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const qint64 page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return page;
    }
    void overwrite(qint64 offset, const QByteArray& bytes) {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

TEST(SchemaProblem, ByVersionAndTables) {
    const QStringList ours = schemaTables();
    QStringList withoutPayments = ours;
    withoutPayments.removeAll("payments");
    QStringList withoutNotifications = ours;
    withoutNotifications.removeAll("app_notifications");
    QStringList olderWithoutPayments = withoutNotifications;
    olderWithoutPayments.removeAll("payments");
    const struct {
        const char* name;
        int version;
        QStringList tables;
        std::optional<Kind> kind;
        QStringList named;
        int namedVersion;
    } cases[] = {
        {"an empty new file", 0, {}, std::nullopt, {}, 0},
        {"ours, finished", 11, ours, std::nullopt, {}, 0},
        {"ours, created part way and never stamped", 0, withoutPayments, std::nullopt, {}, 0},
        {"SQLite's own tables do not count", 11, ours + QStringList{"sqlite_sequence", "sqlite_stat1"}, std::nullopt, {}, 0},
        {"an older file gains the notifications", 10, withoutNotifications, std::nullopt, {}, 0},
        {"ours with an extra table of the user's", 11, ours + QStringList{"my_notes"}, std::nullopt, {}, 0},
        {"table names in another case are still ours", 11, QStringList(ours).replaceInStrings("invoices", "INVOICES"), std::nullopt, {}, 0},
        {"another program's, without a version", 0, {"songs", "albums"}, Kind::ForeignFile, {"songs", "albums"}, 0},
        {"another program's, with a version", 3, {"songs", "albums", "artists", "genres"}, Kind::ForeignFile, {"songs", "albums", "artists"}, 0},
        {"another program's at a high version is not ours newer", 40, {"songs"}, Kind::ForeignFile, {"songs"}, 0},
        {"ours mixed with another's, without a version", 0, withoutPayments + QStringList{"songs"}, Kind::ForeignFile, {"songs"}, 0},
        {"a newer version of ours", 12, ours, Kind::NewerVersion, {}, 12},
        {"a newer version with tables we do not know", 12, ours + QStringList{"loyalty_points"}, Kind::NewerVersion, {}, 12},
        {"ours missing a table", 11, withoutPayments, Kind::MissingTables, {"payments"}, 0},
        {"an older file missing more than the notifications", 10, olderWithoutPayments, Kind::MissingTables, {"payments"}, 0},
        {"ours missing the notifications at 11", 11, withoutNotifications, Kind::MissingTables, {"app_notifications"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = schemaProblem(c.version, c.tables, ours, AppDatabase::schemaVersion);
        ASSERT_EQ(problem.has_value(), c.kind.has_value());
        if (!problem) continue;
        EXPECT_EQ(problem->kind, *c.kind);
        EXPECT_EQ(problem->tables, c.named);
        EXPECT_EQ(problem->version, c.namedVersion);
    }
}

// Each file is refused at the opening, says why, and is not written to, not even its version;
// a second start finds the same.
TEST_F(DataFileTest, FilesNotToTouchAreRefusedAndLeftAsTheyWere) {
    const struct {
        const char* name;
        std::function<void(DataFileTest&)> prepare;
        Kind kind;
        QStringList tables;
        int version;
    } cases[] = {
        {"written by a newer version",
         [](DataFileTest& t) {
             t.makeOurFile();
             sqlOnFile(t.dbPath(), "PRAGMA user_version = 12");
         },
         Kind::NewerVersion, {}, 12},
        {"another program's file without a version",
         [](DataFileTest& t) { sqlOnFile(t.dbPath(), "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('Blue');"); },
         Kind::ForeignFile, {"songs"}, 0},
        {"another program's file with a version",
         [](DataFileTest& t) { sqlOnFile(t.dbPath(), "CREATE TABLE songs (title TEXT); CREATE TABLE albums (name TEXT); PRAGMA user_version = 7;"); },
         Kind::ForeignFile, {"songs", "albums"}, 0},
        {"ours without its payments",
         [](DataFileTest& t) {
             t.makeOurFile();
             sqlOnFile(t.dbPath(), "DROP TABLE payments");
         },
         Kind::MissingTables, {"payments"}, 0},
        {"an older file of ours without two tables",
         [](DataFileTest& t) {
             t.makeOurFile();
             sqlOnFile(t.dbPath(), "DROP TABLE app_notifications; DROP TABLE currencies; PRAGMA user_version = 10;");
         },
         Kind::MissingTables, {"currencies"}, 0},
        {"not a database at all",
         [](DataFileTest& t) {
             QFile f(t.dbPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         },
         Kind::Damaged, {}, 0},
        {"cut off after half of its pages",
         [](DataFileTest& t) {
             t.makeOurFile();
             const qint64 size = QFileInfo(t.dbPath()).size();
             ASSERT_TRUE(QFile::resize(t.dbPath(), size / 4096 / 2 * 4096));
         },
         Kind::Damaged, {}, 0},
        {"a table's page overwritten",
         [](DataFileTest& t) {
             t.makeOurFile();
             const qint64 page = t.rootPage("invoices");
             ASSERT_GT(page, 1);
             t.overwrite((page - 1) * 4096, QByteArray(4096, char(0x5a)));
         },
         Kind::Damaged, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-journal", ".lock"}) QFile::remove(dbPath() + suffix);
        c.prepare(*this);
        const QByteArray before = fileHash(dbPath());
        ASSERT_FALSE(before.isEmpty());
        for (int start = 0; start < 2; ++start) {
            const auto problem = openingProblem();
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->kind, c.kind) << problem->describe().toStdString();
            EXPECT_EQ(problem->tables, c.tables);
            EXPECT_EQ(problem->version, c.version);
            EXPECT_EQ(problem->path, dbPath());
            if (c.kind == Kind::Damaged) {
                EXPECT_FALSE(problem->detail.isEmpty());
            }
            EXPECT_EQ(fileHash(dbPath()), before) << "start " << start;
            EXPECT_FALSE(QFile::exists(dbPath() + "-journal"));
        }
    }
}

// The failure stays for the life of the database object: every later job fails the same way.
TEST_F(DataFileTest, ARefusalIsRememberedByTheDatabaseObject) {
    makeOurFile();
    sqlOnFile(dbPath(), "PRAGMA user_version = 13");
    AppDatabase db;
    for (int i = 0; i < 2; ++i) {
        try {
            await(db.run([](Connection& c) { c.execute("PRAGMA user_version = 11"); }));
            ADD_FAILURE() << "the job ran";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.problem().kind, Kind::NewerVersion);
            EXPECT_EQ(e.problem().version, 13);
        }
    }
    await(db.close());
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(dbPath()).constData(), &raw);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 13);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

// A read-only file is found at the start, not at the first save. Run as another user (65534)
// by a second process, because root may write any file.
TEST_F(DataFileTest, AReadOnlyFileOrFolderIsRefusedAtTheStart) {
    const bool asRoot = ::geteuid() == 0;
    const QString documents = fakes.directories->documentsPath;
    auto giveAway = [asRoot](const QString& path) {
        if (asRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
    };
    ASSERT_EQ(::chmod(QFile::encodeName(root()).constData(), 0755), 0);
    const struct {
        const char* name;
        unsigned fileMode, folderMode;
        bool lockFileThere;
        Kind kind;
    } cases[] = {
        {"a read-only file", 0444, 0755, false, Kind::ReadOnly},
        {"a read-only folder", 0644, 0555, false, Kind::ReadOnlyFolder},
        {"a read-only folder that still has its lock file", 0644, 0555, true, Kind::ReadOnlyFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(QFile::encodeName(documents).constData(), 0755);
        for (const char* suffix : {"", "-journal", ".lock"}) QFile::remove(dbPath() + suffix);
        makeOurFile();
        if (!c.lockFileThere) QFile::remove(DataFileLock::lockPathFor(dbPath()));
        for (const QString& path : {documents, dbPath(), DataFileLock::lockPathFor(dbPath())})
            if (QFile::exists(path)) giveAway(path);
        ASSERT_EQ(::chmod(QFile::encodeName(dbPath()).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), c.folderMode), 0);
        const QByteArray before = fileHash(dbPath());

        DataFileHelper other({"open-as-nobody", root()});
        EXPECT_EQ(other.firstLine(), QStringLiteral("failed %1").arg(int(c.kind)));
        EXPECT_TRUE(other.waitForEnd());
        EXPECT_EQ(fileHash(dbPath()), before);
        EXPECT_FALSE(QFile::exists(dbPath() + "-journal"));
    }
    ::chmod(QFile::encodeName(documents).constData(), 0755);
}

// Two copies of the program on one file: the second is told, and a copy that crashed lets go.
TEST_F(DataFileTest, OneProgramPerDataFileAcrossRealProcesses) {
    makeOurFile();
    {
        DataFileHelper other({"open", root()});
        ASSERT_EQ(other.firstLine(), "open");
        EXPECT_EQ(openingProblem().value_or(DataFileProblem{}).kind, Kind::AlreadyOpen);
        try {
            DataFileLock::acquire(dbPath());
            ADD_FAILURE() << "the lock was given twice";
        } catch (const DataFileError& e) {
            EXPECT_EQ(e.problem().kind, Kind::AlreadyOpen);
        }
        other.kill();  // as a crash: nothing is cleaned up, the kernel drops the lock
    }
    expectOpens();

    // Now this process holds it, and the other copy is the one told.
    AppDatabase db;
    await(db.run([](Connection&) {}));
    DataFileHelper second({"open", root()});
    EXPECT_EQ(second.firstLine(), QStringLiteral("failed %1").arg(int(Kind::AlreadyOpen)));
    // Held past close(): a restore swaps the file in while no other copy can open it.
    await(db.close());
    DataFileHelper third({"open", root()});
    EXPECT_EQ(third.firstLine(), QStringLiteral("failed %1").arg(int(Kind::AlreadyOpen)));
    EXPECT_EQ(modeOf(DataFileLock::lockPathFor(dbPath())), 0600u);
}

// Another connection's lock makes a save and a read wait for it, not fail as "locked".
TEST_F(DataFileTest, ASaveWaitsForAnotherProcessesLock) {
    AppDatabase db;
    await(db.run([](Connection&) {}));
    DataFileHelper other({"exclusive", dbPath(), "1200"});
    ASSERT_EQ(other.firstLine(), "locked");
    QElapsedTimer waited;
    waited.start();
    await(db.run([&db](Connection& c) {
              c.insert(db.companies(), CompaniesCompanion::insert({.id = "c1", .name = "Shop", .createdAt = "2026-06-15T10:00:00.000"}));
          }),
          30000);
    EXPECT_GE(waited.elapsed(), 500) << "the save did not meet the other process's lock";
    EXPECT_EQ(await(db.get(Select(db.companies()))).size(), 1);
    await(db.close());
}

TEST_F(DataFileTest, TheFilesAreTheOwnersAlone) {
    const mode_t saved = ::umask(022);  // the usual one, under which files come out 0644
    AppDatabase db;
    await(db.run([](Connection&) {}));
    EXPECT_EQ(modeOf(dbPath()), 0600u);
    // The journal (kept here) and the WAL with its index take the data file's mode.
    await(db.run([&db](Connection& c) {
        c.execute("PRAGMA journal_mode = PERSIST");
        c.insert(db.companies(), CompaniesCompanion::insert({.id = "c1", .name = "Shop", .createdAt = "2026-06-15T10:00:00.000"}));
    }));
    ASSERT_TRUE(QFile::exists(dbPath() + "-journal"));
    EXPECT_EQ(modeOf(dbPath() + "-journal"), 0600u);
    await(db.run([&db](Connection& c) {
        c.execute("PRAGMA journal_mode = WAL");
        c.update(db.companies(), CompaniesCompanion{.name = QString("Shop 2")}, {});
    }));
    ASSERT_TRUE(QFile::exists(dbPath() + "-wal"));
    EXPECT_EQ(modeOf(dbPath() + "-wal"), 0600u);
    EXPECT_EQ(modeOf(dbPath() + "-shm"), 0600u);
    await(db.run([](Connection& c) { c.execute("PRAGMA journal_mode = DELETE"); }));
    await(db.close());

    // A file an older build left readable by everyone is made the owner's at its next opening.
    ASSERT_EQ(::chmod(QFile::encodeName(dbPath()).constData(), 0644), 0);
    expectOpens();
    EXPECT_EQ(modeOf(dbPath()), 0600u);
    ::umask(saved);
}

}  // namespace
