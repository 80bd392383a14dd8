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
#include <QMap>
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
    QStringList withoutUnread = ours;
    for (const QString& t : AppDatabase::unreadTables()) withoutUnread.removeAll(t);
    QStringList olderWithoutUnread = withoutUnread;
    olderWithoutUnread.removeAll("app_notifications");
    QStringList withoutUnreadAndPayments = withoutUnread;
    withoutUnreadAndPayments.removeAll("payments");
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
        {"ours without the two unread tables", 11, withoutUnread, std::nullopt, {}, 0},
        {"an older file without the unread tables and the notifications", 10, olderWithoutUnread, std::nullopt, {}, 0},
        {"without the unread tables and the payments", 11, withoutUnreadAndPayments, Kind::MissingTables, {"payments"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = schemaProblem(c.version, c.tables, ours, AppDatabase::schemaVersion, AppDatabase::unreadTables());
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

// The newest frame of every page in a write-ahead log whose frames all committed.
QMap<quint32, QByteArray> pagesInLog(const QString& walPath, int pageSize) {
    QFile f(walPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    QMap<quint32, QByteArray> pages;
    for (qsizetype at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
        const auto* h = reinterpret_cast<const uchar*>(log.constData() + at);
        const quint32 page = (quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) | h[3];
        pages.insert(page, log.mid(at + 24, pageSize));
    }
    return pages;
}

qint64 companiesIn(const QString& path) {
    sqlite3* db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM companies", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// What a copy of the data file alone holds, taken while nothing has it open.
qint64 companiesInCopyOfFileAlone(const QString& dbPath) {
    const QString copy = dbPath + ".copy";
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(dbPath, copy));
    const qint64 n = companiesIn(copy);
    QFile::remove(copy);
    return n;
}

QString companiesSql(int count) {
    QString sql = "BEGIN;";
    for (int i = 0; i < count; ++i)
        sql += QString("INSERT INTO companies (id, name, created_at) VALUES ('w%1', 'Shop number %1 of the log', '2026-06-15T10:00:00.000');").arg(i);
    return sql + "COMMIT;";
}

// A checkpoint writes page 1 first and keeps the log until it has written every page; a crash
// or power cut at any point of it leaves a file SQLite reads whole, and it opens with every
// row. Without the log, the same file is cut off and gets the damaged page.
TEST_F(DataFileTest, ACheckpointCutShortLeavesAFileThatOpensWhole) {
    makeOurFile();
    const QString wal = dbPath() + "-wal";
    // 2,000 companies that only the log holds: a connection of its own that never checkpoints.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, companiesSql(2000).toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    QFile::remove(dbPath() + ".main");
    QFile::remove(dbPath() + ".log");
    ASSERT_TRUE(QFile::copy(dbPath(), dbPath() + ".main"));
    ASSERT_TRUE(QFile::copy(wal, dbPath() + ".log"));
    sqlite3_close(writer);
    const QMap<quint32, QByteArray> pages = pagesInLog(dbPath() + ".log", 4096);
    ASSERT_GT(pages.size(), 20);
    ASSERT_GT(pages.lastKey() * 4096, QFileInfo(dbPath() + ".main").size()) << "the log must hold pages past the file's end";

    const struct {
        const char* name;
        int pagesWritten;  // of the log's pages, in page order, as a checkpoint writes them
        bool logKept;
        std::optional<Kind> kind;
    } cases[] = {
        {"cut before the checkpoint", 0, true, std::nullopt},
        {"page 1 written, log kept", 1, true, std::nullopt},
        {"half the pages written, log kept", int(pages.size() / 2), true, std::nullopt},
        {"every page written, log kept", int(pages.size()), true, std::nullopt},
        {"page 1 written, log lost", 1, false, Kind::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(dbPath() + suffix);
        ASSERT_TRUE(QFile::copy(dbPath() + ".main", dbPath()));
        if (c.logKept) {
            ASSERT_TRUE(QFile::copy(dbPath() + ".log", wal));
        }
        {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            int written = 0;
            for (auto it = pages.begin(); it != pages.end() && written < c.pagesWritten; ++it, ++written) {
                ASSERT_TRUE(f.seek(qint64(it.key() - 1) * 4096));
                ASSERT_EQ(f.write(it.value()), 4096);
            }
        }
        const QByteArray before = fileHash(dbPath());
        const auto problem = openingProblem();
        if (c.kind) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->kind, *c.kind);
            EXPECT_EQ(fileHash(dbPath()), before);
            continue;
        }
        EXPECT_FALSE(problem.has_value()) << (problem ? problem->describe().toStdString() : std::string());
        // The start finished the checkpoint: the file alone holds every row now.
        EXPECT_EQ(QFileInfo(wal).size(), 0);
        EXPECT_EQ(companiesInCopyOfFileAlone(dbPath()), 2000);
    }
}

// A file of an earlier version, or of this one, that lacks the two tables nothing reads opens
// with its rows and still lacks them; the notifications come to an older file.
TEST_F(DataFileTest, AFileLackingOnlyTheUnreadTablesOpens) {
    const struct {
        const char* name;
        const char* change;
        bool notificationsAfter;
    } cases[] = {
        {"this version without the unread tables", "DROP TABLE attachments; DROP TABLE audit_logs;", true},
        {"an older version without them", "DROP TABLE attachments; DROP TABLE audit_logs; DROP TABLE app_notifications; PRAGMA user_version = 10;", true},
        {"an older version with them", "DROP TABLE app_notifications; PRAGMA user_version = 9;", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(dbPath() + suffix);
        makeOurFile();
        sqlOnFile(dbPath(), companiesSql(3));
        sqlOnFile(dbPath(), c.change);
        const bool hadUnread = rootPage("attachments") > 0;
        AppDatabase db;
        EXPECT_EQ(await(db.get(Select(db.companies()))).size(), 3);
        await(db.close());
        EXPECT_EQ(rootPage("attachments") > 0, hadUnread);
        EXPECT_EQ(rootPage("audit_logs") > 0, hadUnread);
        EXPECT_EQ(rootPage("app_notifications") > 0, c.notificationsAfter);
    }
}

// Whenever the program is not running, the data file alone holds every commit: after a clean
// close, after a quiet spell while it runs, and after a kill followed by the next start.
TEST_F(DataFileTest, TheDataFileAloneHoldsEveryCommitWhenTheProgramIsNotRunning) {
    {
        AppDatabase db;
        await(db.run([&db](Connection& c) {
            c.execute("PRAGMA journal_mode = WAL");
            c.insert(db.companies(), CompaniesCompanion::insert({.id = "a", .name = "A", .createdAt = "2026-06-15T10:00:00.000"}));
        }));
        // Running, after a quiet spell: the log has been moved into the file.
        EXPECT_TRUE(waitUntil([&] { return QFileInfo(dbPath() + "-wal").size() == 0; }, 30000));
        EXPECT_EQ(companiesInCopyOfFileAlone(dbPath()), 1);
        await(db.run([&db](Connection& c) {
            c.insert(db.companies(), CompaniesCompanion::insert({.id = "b", .name = "B", .createdAt = "2026-06-15T10:00:00.000"}));
        }));
        await(db.close());
    }
    EXPECT_FALSE(QFile::exists(dbPath() + "-wal") && QFileInfo(dbPath() + "-wal").size() > 0);
    EXPECT_EQ(companiesInCopyOfFileAlone(dbPath()), 2);

    // A burst of saves in another process, killed in the middle.
    QStringList saved;
    {
        DataFileHelper writer({"burst", root()});
        ASSERT_EQ(writer.firstLine(), "open");
        while (saved.size() < 200) {
            const QString line = writer.nextLine();
            ASSERT_TRUE(line.startsWith("saved ")) << line.toStdString();
            saved << line.mid(6);
        }
        writer.kill();
    }
    expectOpens();  // the next start, and its close
    EXPECT_GE(companiesInCopyOfFileAlone(dbPath()), 2 + saved.size());
    const QString copy = dbPath() + ".alone";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(dbPath(), copy));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copy).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const QString& id : saved) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QString("SELECT 1 FROM companies WHERE id = '%1'").arg(id).toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << id.toStdString();
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
}

// The data file itself is locked too: a lock file deleted or replaced under a running copy
// does not let a second one in.
TEST_F(DataFileTest, OneProgramPerDataFileWhenTheLockFileIsDeletedOrReplaced) {
    makeOurFile();
    const QString lockPath = DataFileLock::lockPathFor(dbPath());
    DataFileHelper other({"open", root()});
    ASSERT_EQ(other.firstLine(), "open");
    for (const char* change : {"deleted", "replaced"}) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(QFile::remove(lockPath));
        if (QByteArray(change) == "replaced") {
            QFile copy(lockPath);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(openingProblem().value_or(DataFileProblem{}).kind, Kind::AlreadyOpen);
    }
    other.kill();
    expectOpens();
}

}  // namespace
