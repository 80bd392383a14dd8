// The read-only connection beside the main one: its jobs neither wait for the main worker nor
// hold it, each sees one committed image, and closing the main database ends it first. A long
// write beside holds no read of the main worker back and commits whole or not at all.
#include "core/database/read_connection.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

#include <QFile>
#include <future>
#include <sqlite3.h>

using namespace kesto;
using namespace kesto::testing;

namespace {

class ReadConnectionTest : public KestoTest {
protected:
    QString path() const { return root() + "/db/reader.sqlite"; }
    std::unique_ptr<Database> make() {
        return std::make_unique<Database>([this] { return Database::Location{path(), fakes.directories->temporary()}; },
                                          [](Connection& c) { c.execute("CREATE TABLE IF NOT EXISTS items (id TEXT PRIMARY KEY, n INTEGER)"); });
    }
    static qint64 count(Connection& c) { return std::get<qint64>(c.select("SELECT count(*) FROM items").first().at(0)); }
    // The rows of items in the file at `file`, read by a connection of its own.
    static int itemsInFile(const QString& file) {
        sqlite3* raw = nullptr;
        int n = -1;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(raw, "SELECT count(*) FROM items", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(raw);
        return n;
    }
};

TEST_F(ReadConnectionTest, AReadRunsBesideABusyMainWorkerAndSeesOneCommittedImage) {
    auto db = make();
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('a', 1)"); }));
    ReadConnection& reader = ReadConnection::of(*db);
    EXPECT_EQ(await(reader.read(&ReadConnectionTest::count)), 1);
    ASSERT_TRUE(reader.isBeside());

    // The main worker is held: a read still runs.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QFuture<void> busy = db->run([released](Connection&) { released.wait(); });
    QFuture<qint64> read = reader.read(&ReadConnectionTest::count);
    const bool readWhileBusy = waitUntil([&] { return read.isFinished(); }, 5000);
    release.set_value();
    await(busy);
    EXPECT_TRUE(readWhileBusy);

    // A read in progress keeps the image it started with while the main connection commits.
    std::promise<void> committed;
    std::shared_future<void> afterCommit = committed.get_future().share();
    std::promise<void> started;
    std::future<void> readStarted = started.get_future();
    QFuture<QPair<qint64, qint64>> image = reader.read([&started, afterCommit](Connection& c) {
        const qint64 first = count(c);
        started.set_value();
        afterCommit.wait();
        return qMakePair(first, count(c));
    });
    readStarted.wait();
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('b', 2)"); }));
    committed.set_value();
    EXPECT_EQ(await(image), qMakePair(qint64(1), qint64(1)));
    EXPECT_EQ(await(reader.read(&ReadConnectionTest::count)), 2);

    // It reads, and only reads.
    EXPECT_THROW(await(reader.read([](Connection& c) { c.execute("INSERT INTO items VALUES ('c', 3)"); })), SqliteError);
}

TEST_F(ReadConnectionTest, ClosingTheMainDatabaseEndsTheReaderFirstAndLeavesTheFileWhole) {
    auto db = make();
    ReadConnection& reader = ReadConnection::of(*db);
    EXPECT_EQ(await(reader.read(&ReadConnectionTest::count)), 0);
    await(db->run([](Connection& c) {
        for (int i = 0; i < 500; ++i) c.execute("INSERT INTO items VALUES (?, ?)", {SqlValue::text(QString::number(i)), SqlValue::integer(i)});
    }));
    // A read still running when the database closes is interrupted, not waited for.
    std::promise<void> started;
    std::future<void> readStarted = started.get_future();
    QFuture<qint64> longRead = reader.read([&started](Connection& c) {
        started.set_value();
        return std::get<qint64>(c.select("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT count(*) FROM r").first().at(0));
    });
    readStarted.wait();
    settle(100);  // into the endless statement
    await(db->close(), 5000);
    EXPECT_THROW(await(longRead), SqliteError);
    EXPECT_THROW(await(reader.read(&ReadConnectionTest::count)), DatabaseClosedError);

    // The main connection closed last: everything is in the file itself, no log beside it.
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
    EXPECT_EQ(itemsInFile(path()), 500);
}

TEST_F(ReadConnectionTest, SettlingTheLogPutsEveryCommitIntoTheFile) {
    auto db = make();
    EXPECT_EQ(await(ReadConnection::of(*db).read(&ReadConnectionTest::count)), 0);  // now in WAL mode
    await(db->run([](Connection& c) {
        c.execute("INSERT INTO items VALUES ('a', 1)");
        settleWriteAheadLog(c);
    }));
    // A copy of the file alone, as a backup takes it, holds the row.
    const QString copy = root() + "/copy.sqlite";
    ASSERT_TRUE(QFile::copy(path(), copy));
    EXPECT_EQ(itemsInFile(copy), 1);
    await(db->close());
}

TEST_F(ReadConnectionTest, AWriteBesideHoldsNoReadBackAndCommitsWholeOrNotAtAll) {
    auto db = make();
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('a', 1)"); }));
    QObject receiver;
    qsizetype watched = -1;
    auto sub = db->watchQuery<qsizetype>({"items"}, [](Connection& c) { return c.select("SELECT * FROM items").size(); },
                                         &receiver, [&](const qsizetype& n) { watched = n; });
    ReadConnection& side = ReadConnection::of(*db);
    EXPECT_EQ(await(side.read(&ReadConnectionTest::count)), 1);
    ASSERT_TRUE(side.isBeside());

    // Held halfway through: the main worker reads the last commit, and its write waits.
    std::promise<void> release, started;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> writeStarted = started.get_future();
    QFuture<void> writing = side.writeBeside([released, &started](Connection& c) {
        c.execute("INSERT INTO items VALUES ('w1', 2)");
        started.set_value();
        released.wait();
        c.execute("INSERT INTO items VALUES ('w2', 3)");
    });
    writeStarted.wait();
    QFuture<qint64> read = db->run(&ReadConnectionTest::count);
    const bool readWhileWriting = waitUntil([&] { return read.isFinished(); }, 5000);
    QFuture<void> mainWrite = db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('m', 4)"); });
    const bool mainWroteWhileHeld = waitUntil([&] { return mainWrite.isFinished(); }, 300);
    release.set_value();
    await(writing);
    await(mainWrite);
    EXPECT_TRUE(readWhileWriting);
    EXPECT_EQ(read.result(), 1);
    EXPECT_FALSE(mainWroteWhileHeld);
    EXPECT_EQ(await(db->run(&ReadConnectionTest::count)), 4);

    // Its commit alone re-runs the main database's watchers.
    await(side.writeBeside([](Connection& c) { c.execute("INSERT INTO items VALUES ('x', 5)"); }));
    EXPECT_TRUE(waitUntil([&] { return watched == 5; }, 5000));

    // A job that fails leaves nothing of it, and says why.
    EXPECT_THROW(await(side.writeBeside([](Connection& c) {
                     c.execute("INSERT INTO items VALUES ('y', 6)");
                     throw AppException(QStringLiteral("refused"));
                 })),
                 AppException);
    EXPECT_EQ(await(db->run(&ReadConnectionTest::count)), 5);
    await(db->close());
    EXPECT_FALSE(QFile::exists(path() + "-wal"));
}

}  // namespace
