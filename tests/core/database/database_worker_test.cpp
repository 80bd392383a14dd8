/*
 * Runs the database worker on real SQLite files in a folder of the test's own: a test builds a
 * Database from a location callback and a setup step, queues jobs that receive a Connection, and
 * awaits their futures. The first job opens the file and runs the setup, so opening errors come
 * out of a job's future and not out of the constructor. Change announcements and watch results
 * arrive later through the event loop, so the tests use waitUntil for what must come and settle()
 * before asserting that nothing more did. The last cases turn to reading rows with shared text
 * storage and to handing heap memory back when the queue is idle.
 */
#include "core/database/app_database.h"
#include "core/database/database.h"
#include "core/database/database_path.h"
#include "core/utils/heap_memory.h"
#include "kesto_test.h"
#include "queued_calls.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <sqlite3.h>

using namespace kesto;
using namespace kesto::testing;

namespace {

class DatabaseWorkerTest : public KestoTest {
protected:
    QString path() const { return root() + "/db/test.sqlite"; }
    // The location callback captures the fixture, so the database must not outlive the test. It
    // names a "db" folder that nothing here creates; the opening has to make it.
    std::unique_ptr<Database> make(Database::Setup setup = {}) {
        return std::make_unique<Database>([this] { return Database::Location{path(), fakes.directories->temporary()}; },
                                          std::move(setup));
    }
    // IF NOT EXISTS lets this setup run again on a file that already has the tables. It is static
    // so that its address can be passed as the setup step.
    static void createItems(Connection& c) {
        c.execute("CREATE TABLE IF NOT EXISTS items (id TEXT NOT NULL PRIMARY KEY, n INTEGER)");
        c.execute("CREATE TABLE IF NOT EXISTS others (id TEXT NOT NULL PRIMARY KEY)");
    }
};

TEST_F(DatabaseWorkerTest, JobsReturnValuesAndErrorsKeepTheirType) {
    auto db = make(&createItems);
    EXPECT_EQ(await(db->run([](Connection& c) { return c.execute("INSERT INTO items VALUES (?, ?)", {SqlValue::text("a"), SqlValue::integer(1)}); })), 1);
    try {
        await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES (?, ?)", {SqlValue::text("a"), SqlValue::integer(2)}); }));
        FAIL() << "expected a constraint error";
    } catch (const SqliteError& e) {
        // SQLite packs the reason into the upper bits: the extended code for a primary key is
        // 1555, and its low byte, 1555 - 6 * 256 = 19, is the plain constraint code. Both must
        // survive the trip from the worker.
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
    // A type the database knows nothing about. It has to arrive as itself, since a wrapper or a
    // copy cut down to std::runtime_error would not match the EXPECT_THROW below.
    struct Custom : std::runtime_error {
        Custom() : std::runtime_error("custom") {}
    };
    EXPECT_THROW(await(db->run([](Connection&) -> int { throw Custom(); })), Custom);
    // Values are bound, so quotes in text are data, not SQL.
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES (?, NULL)", {SqlValue::text("x'); DROP TABLE items; --")}); }));
    const auto rows = await(db->run([](Connection& c) { return c.select("SELECT id, n FROM items ORDER BY id"); }));
    // The refused second insert left nothing, so there are two rows, and "a" sorts before the text
    // that starts with "x".
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::get<QString>(rows[1].value(u"id")), "x'); DROP TABLE items; --");
    EXPECT_TRUE(isNull(rows[1].value(u"n")));
    // A column the query did not return reads as null, just like a stored NULL, so a misspelt name
    // gives no error.
    EXPECT_TRUE(isNull(rows[1].value(u"missing")));
}

TEST_F(DatabaseWorkerTest, TransactionIsAllOrNothingAndAnnouncedOnceAfterCommit) {
    auto db = make(&createItems);
    await(db->run([](Connection&) {}));  // opened; the setup's own writes announce nothing
    // The spy is attached after the opening, so what it counts can come from later jobs alone.
    QSignalSpy spy(db.get(), &Database::tablesChanged);
    settle();
    EXPECT_EQ(spy.count(), 0);

    // The first insert succeeds by itself; the second one's failure must take it back too, which
    // the count of 0 rows below confirms.
    EXPECT_THROW(await(db->transaction([](Connection& c) {
                     c.execute("INSERT INTO items VALUES ('a', 1)");
                     c.execute("INSERT INTO items VALUES ('a', 2)");  // fails: same key
                 })),
                 SqliteError);
    settle();
    EXPECT_EQ(spy.count(), 0) << "a rollback announces nothing";
    EXPECT_EQ(await(db->run([](Connection& c) { return c.select("SELECT * FROM items").size(); })), 0);

    await(db->transaction([](Connection& c) {
        for (int i = 0; i < 5; ++i) c.execute("INSERT INTO items VALUES (?, ?)", {SqlValue::text(QString::number(i)), SqlValue::integer(i)});
        // Were this a commit of its own, "others" would be announced separately and the count
        // below would be 2.
        c.transaction([](Connection& inner) {  // joins the open transaction
            EXPECT_TRUE(inner.inTransaction());
            inner.execute("INSERT INTO others VALUES ('o')");
        });
        // The third argument names the table the statement changes. It is in the set already from
        // the inserts, and a set holds it once.
        c.execute("DELETE FROM items", {}, {"items"});
    }));
    ASSERT_TRUE(waitUntil([&] { return spy.count() >= 1; }));
    // Waiting for the first signal is not enough: a second would come a little later, so the loop
    // is given time before the exact count is checked.
    settle();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QSet<QString>>(), (QSet<QString>{"items", "others"}));
}

TEST_F(DatabaseWorkerTest, DeleteWithoutWhereIsAnnouncedWhenNamed) {
    auto db = make(&createItems);
    await(db->run([](Connection& c) { c.execute("INSERT INTO others VALUES ('o')"); }));
    QSignalSpy spy(db.get(), &Database::tablesChanged);
    // The insert's own announcement may still be on its way when the spy is attached. It is let in
    // and then cleared, or it could pass for the delete's.
    settle();
    spy.clear();
    // SQLite empties a whole table in one step when a DELETE has no WHERE, and its update hook is
    // not called for the rows. Naming the table is what gets this change announced.
    await(db->run([](Connection& c) { c.execute("DELETE FROM others", {}, {"others"}); }));
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(spy.at(0).at(0).value<QSet<QString>>(), QSet<QString>{"others"});
}

TEST_F(DatabaseWorkerTest, WatchedQueryReRunsOnlyForItsTablesAndCoalescesBursts) {
    auto db = make(&createItems);
    QObject receiver;
    QList<qsizetype> seen;
    int runs = 0;
    // The first lambda is the query, run with the worker's connection; the second gets its result.
    // The watch lasts while both the returned handle and the receiver live.
    auto sub = db->watchQuery<qsizetype>(
        {"items"}, [&runs](Connection& c) { ++runs; return c.select("SELECT * FROM items").size(); }, &receiver,
        [&](const qsizetype& n) { seen << n; });
    // The first result comes without any write: the watch runs its query once at the start, here
    // on an empty table.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.first(), 0);

    await(db->run([](Connection& c) { c.execute("INSERT INTO others VALUES ('o')"); }));
    settle();
    EXPECT_EQ(seen.size(), 1) << "a write to another table does not re-run";

    QList<QFuture<void>> burst;
    // The jobs are queued without awaiting each one, so the writes follow closely and their
    // announcements can merge. Awaiting inside the loop would spread them out.
    for (int i = 0; i < 20; ++i)
        burst << db->run([i](Connection& c) { c.execute("INSERT INTO items VALUES (?, 0)", {SqlValue::text(QString::number(i))}); });
    for (auto& f : burst) f.waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && seen.last() == 20; }));
    settle();
    // One result from the start plus at most two re-runs. The last must still be 20: merging may
    // skip counts in between, but not the final state.
    EXPECT_LE(seen.size(), 3) << "twenty writes in a burst re-run the query once or twice, not twenty times";
    EXPECT_EQ(seen.last(), 20);

    sub.reset();
    // Taken after the handle is gone, so that runs made while the watch was alive do not count
    // against it.
    const int before = runs;
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('late', 0)"); }));
    settle();
    EXPECT_EQ(runs, before) << "an ended watch does not run";
}

TEST_F(DatabaseWorkerTest, WatchEndsWithItsReceiver) {
    auto db = make(&createItems);
    auto receiver = std::make_unique<QObject>();
    int delivered = 0;
    auto sub = db->watchQuery<qsizetype>({"items"}, [](Connection& c) { return c.select("SELECT * FROM items").size(); },
                                    receiver.get(), [&](const qsizetype&) { ++delivered; });
    ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));
    // The handle is still held here, so it is the receiver's end alone that stops the deliveries.
    receiver.reset();
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('a', 0)"); }));
    settle();
    EXPECT_EQ(delivered, 1);
}

// The worker hands a watch's results to the database object, never to the receiver itself: the
// receiver may be deleted on its own thread at any moment, and an event posted to it from the
// worker while that happens writes into freed memory.
TEST_F(DatabaseWorkerTest, AWatchPostsNothingToItsReceiverFromTheWorker) {
    auto db = make(&createItems);
    QObject receiver;
    QueuedCalls posted;
    // The filter sees events sent to the receiver. The results 0 and 1 still reach the callback,
    // so a count of 0 means they came by another way, not that none came.
    receiver.installEventFilter(&posted);
    QList<qsizetype> seen;
    auto sub = db->watchQuery<qsizetype>({"items"}, [](Connection& c) { return c.select("SELECT * FROM items").size(); },
                                         &receiver, [&](const qsizetype& n) { seen << n; });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('a', 0)"); }));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QList<qsizetype>{0, 1}));
    EXPECT_EQ(posted.count, 0) << "the worker posted to the receiver";
}

TEST_F(DatabaseWorkerTest, CallingRunFromAJobIsRefused) {
    auto db = make(&createItems);
    Database* raw = db.get();
    // A job that waited for another job on the same queue would wait for itself. The inner future
    // is dropped here, so the refusal has to be thrown by the call itself; it then leaves the
    // outer job through the outer future.
    EXPECT_THROW(await(raw->run([raw](Connection&) { raw->run([](Connection&) {}); })), std::logic_error);
}

TEST_F(DatabaseWorkerTest, CloseBeforeAnyJobCreatesNoFileAndRefusesLaterCalls) {
    auto db = make(&createItems);
    auto closing = db->close();
    // With nothing queued and no file open there is nothing to wait for, so the future is finished
    // on return.
    EXPECT_TRUE(closing.isFinished());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_THROW(await(db->run([](Connection&) {})), DatabaseClosedError);
}

TEST_F(DatabaseWorkerTest, CloseWaitsForQueuedJobs) {
    auto db = make(&createItems);
    auto write = db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('a', 1)"); });
    // Called while the write may still be queued or running; closing must neither drop it nor fail
    // it.
    auto closing = db->close();
    await(closing);
    EXPECT_TRUE(write.isFinished());
    // waitForFinished rethrows an error the job stored, so this shows that the write succeeded and
    // did not merely end.
    EXPECT_NO_THROW(write.waitForFinished());
    EXPECT_THROW(await(db->run([](Connection&) {})), DatabaseClosedError);
    // A plain SQLite connection reads the file after the close, independent of the worker, to show
    // that the row reached the disk.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM items", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(DatabaseWorkerTest, OpeningFailuresRememberedOrRetried) {
    // A failing lookup of the folder is remembered: no later job runs.
    int lookups = 0;
    Database located([&]() -> Database::Location { ++lookups; throw std::runtime_error("no documents folder"); }, {});
    EXPECT_THROW(await(located.run([](Connection&) {})), std::runtime_error);
    EXPECT_THROW(await(located.run([](Connection&) {})), std::runtime_error);
    EXPECT_EQ(lookups, 1);

    // A failing setup step is remembered too, and not run again.
    int setups = 0;
    // The setup throws the same type as the failed opening further down, yet this one is
    // remembered and that one retried: the step that failed decides, not the error's type.
    auto failingSetup = make([&](Connection&) { ++setups; throw SqliteError(SQLITE_ERROR, "broken step"); });
    EXPECT_THROW(await(failingSetup->run([](Connection&) {})), SqliteError);
    EXPECT_THROW(await(failingSetup->run([](Connection&) {})), SqliteError);
    EXPECT_EQ(setups, 1);
    // Lets go of the database file before its folder is removed.
    failingSetup.reset();

    // SQLite failing to open the file is retried by the next job.
    ASSERT_TRUE(QDir(root() + "/db").removeRecursively());
    QFile blocker(root() + "/db");  // a plain file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int opened = 0;
    auto db = make([&](Connection&) { ++opened; });
    EXPECT_THROW(await(db->run([](Connection&) {})), SqliteError);
    ASSERT_TRUE(blocker.remove());
    EXPECT_NO_THROW(await(db->run([](Connection&) {})));
    // The first attempt failed before it reached the setup, so the retry's run is the first and
    // only one.
    EXPECT_EQ(opened, 1);
}

TEST_F(DatabaseWorkerTest, SerializeGivesAnImageThatOpensAsTheSameDatabase) {
    auto db = make(&createItems);
    // The insert has committed by the time serialize() runs, so the image holds the row.
    const QByteArray image = await(db->run([](Connection& c) {
        c.execute("INSERT INTO items VALUES ('a', 7)");
        return c.serialize();
    }));
    ASSERT_TRUE(image.startsWith("SQLite format 3"));
    const QString copy = root() + "/copy.sqlite";
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
    // QFile buffers its writes; closing puts the whole image on disk before SQLite opens it.
    f.close();
    // No setup step is given, so the table and its 7 can come from the image alone.
    Database other([&] { return Database::Location{copy, {}}; }, {});
    EXPECT_EQ(await(other.run([](Connection& c) { return std::get<qint64>(c.select("SELECT n FROM items").first().at(0)); })), 7);
}

TEST_F(DatabaseWorkerTest, AppDatabaseLivesInTheDocumentsFolder) {
    EXPECT_EQ(databaseFilePath(), fakes.directories->documents() + "/mardel_db.sqlite");
    AppDatabase db;
    EXPECT_FALSE(QFile::exists(databaseFilePath())) << "creating the object does no I/O";
    // The first job opens the file, creates the tables and stamps the version. The number is
    // written out, so a new schema version has to be entered here too.
    EXPECT_EQ(await(db.run([](Connection& c) { return c.userVersion(); })), 11);
    EXPECT_TRUE(QFile::exists(databaseFilePath()));
    await(db.close());
}

// SQLite keeps allocation statistics under one process-wide mutex unless told otherwise
// before it starts, and setting the temporary folder is already an allocation through it.
// Run in a fresh process, where the database is the first to use SQLite.
TEST_F(DatabaseWorkerTest, SqliteKeepsNoAllocationStatistics) {
    // This style starts the test program anew for the child, so no earlier test has already
    // started SQLite there, after which the setting could no longer be changed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto db = make(&createItems);
            await(db->run([](Connection& c) { c.execute("INSERT INTO items VALUES ('a', 1)"); }));
            const sqlite3_int64 counted = sqlite3_memory_used();
            await(db->close());
            std::exit(counted == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST_F(DatabaseWorkerTest, StepsThroughRowsWithoutCollectingThem) {
    auto db = make(&createItems);
    const auto seen = await(db->run([](Connection& c) {
        for (const char* id : {"a", "b", "b2", "b3", "é"})
            c.execute("INSERT INTO items VALUES (?, ?)", {SqlValue::text(QString::fromUtf8(id)), SqlValue::integer(int(strlen(id)))});
        c.execute("INSERT INTO items VALUES ('n', NULL)");
        QStringList out;
        RepeatedText sameLength;
        QString previous;
        int reused = 0;
        // The CAST gives the number as text, so bytes(2) is "1" or "2", and neighbouring rows can
        // repeat it. The call returns how many rows it stepped through, here 5.
        const qsizetype count = c.forEachRow("SELECT id, n, CAST(n AS TEXT) FROM items WHERE id <> ? ORDER BY id",
                                             {SqlValue::text("b")}, [&](const QueryRow& r) {
                                                 out << r.text(0) + ':' + (r.isNull(1) ? QString("null") : QString::number(r.integer(1)));
                                                 // Rows in a row with the same bytes get the very same text.
                                                 const QString& t = sameLength(r.bytes(2));
                                                 if (previous.isSharedWith(t)) ++reused;
                                                 // Keeping the last text also keeps its storage
                                                 // alive, so a match means the same storage and not a
                                                 // freed address used again.
                                                 previous = t;
                                             });
        out << QString::number(count) << QString::number(reused);
        return out;
    }));
    // "é" is 2 bytes of UTF-8; only "b3" follows a row with the same length text.
    EXPECT_EQ(seen, QStringList({"a:1", "b2:2", "b3:2", "n:null", "é:2", "5", "1"}));
}

TEST_F(DatabaseWorkerTest, RepeatedTextDecodesOnlyWhenTheBytesChange) {
    RepeatedText text;
    const QString first = text("2025-01-01");
    // A separate byte array with equal content: the match must go by the bytes, not by their
    // address.
    const QString again = text(QByteArray("2025-01-01"));
    EXPECT_TRUE(first.isSharedWith(again));
    EXPECT_EQ(text("2025-01-02"), "2025-01-02");
    EXPECT_EQ(text(""), "");
    EXPECT_EQ(text("caf\xc3\xa9"), QString::fromUtf8("café"));
}

TEST_F(DatabaseWorkerTest, SelectKeepsATextEqualToTheOneAboveItOnce) {
    auto db = make(&createItems);
    const auto rows = await(db->run([](Connection& c) {
        // ids in order, with the text column running on, changing and coming back.
        const char* texts[] = {"co-1", "co-1", "co-2", "co-1", "", "", "caf\xc3\xa9", "caf\xc3\xa9"};
        c.execute("CREATE TABLE t (n INTEGER, s TEXT)");
        for (int i = 0; i < 8; ++i)
            c.execute("INSERT INTO t VALUES (?, ?)", {SqlValue::integer(i), SqlValue::text(QString::fromUtf8(texts[i]))});
        c.execute("INSERT INTO t VALUES (8, NULL)");
        c.execute("INSERT INTO t VALUES (9, 'café')");
        return c.select("SELECT n, s FROM t ORDER BY n");
    }));
    ASSERT_EQ(rows.size(), 10);
    QStringList values;
    // Null is checked first because std::get<QString> throws on a value that holds no text.
    for (const auto& r : rows) values << (isNull(r.value(u"s")) ? QString("null") : std::get<QString>(r.value(u"s")));
    EXPECT_EQ(values, QStringList({"co-1", "co-1", "co-2", "co-1", "", "", QString::fromUtf8("café"), QString::fromUtf8("café"),
                                   "null", QString::fromUtf8("café")}));
    auto text = [&](int i) { return std::get<QString>(rows[i].value(u"s")); };
    EXPECT_TRUE(text(0).isSharedWith(text(1)));
    // Row 3 has "co-1" again, but "co-2" stands between, so it is decoded anew: equal text,
    // separate storage.
    EXPECT_FALSE(text(1).isSharedWith(text(3)));  // only the row just above is looked at
    EXPECT_TRUE(text(6).isSharedWith(text(7)));
}

TEST_F(DatabaseWorkerTest, AnIdleQueueAsksOnceForTheHeapToBeGivenBack) {
    // The count belongs to the process and other tests may have raised it, so it is compared with
    // its value here and not with zero.
    const int start = heapMemory::releaseCount();
    auto db = make(&createItems);
    await(db->run([](Connection&) {}));
    // The opening's own request has run.
    ASSERT_TRUE(waitUntil([&] { return heapMemory::releaseCount() > start && !heapMemory::isReleaseScheduled(); },
                          heapMemory::quietMs * 3));
    const int before = heapMemory::releaseCount();
    // A burst of jobs, each one ending with the queue empty for a moment.
    for (int i = 0; i < 5; ++i) await(db->run([i](Connection& c) { c.execute("INSERT INTO items VALUES (?, 1)", {SqlValue::text(QString::number(i))}); }));
    // The burst's requests keep the quiet moment's timer running; while it runs nothing is released.
    ASSERT_TRUE(waitUntil([] { return heapMemory::releaseDueInMs() >= 0; }));
    // Read while the timer still runs: five finished jobs have released nothing yet.
    EXPECT_EQ(heapMemory::releaseCount(), before);
    EXPECT_TRUE(waitUntil([&] { return heapMemory::releaseCount() > before; }, heapMemory::quietMs * 3));
    EXPECT_TRUE(waitUntil([] { return !heapMemory::isReleaseScheduled(); }));
    // Five jobs, one release. Checking after nothing is scheduled any more rules out a second one
    // on its way.
    EXPECT_EQ(heapMemory::releaseCount(), before + 1);
}

TEST_F(DatabaseWorkerTest, ATextPoolKeepsEachValueOnceWhateverColumnAsksForIt) {
    TextPool pool;
    // Two columns, each running on and changing; enough values that the pool grows and rehashes.
    QList<QString> firstColumn, secondColumn;
    // i / 3 gives runs of three, from "0" to "166"; i % 7 goes round "0" to "6", values the first
    // column also has. That is 167 different texts for 1,000 requests.
    for (int i = 0; i < 500; ++i) {
        firstColumn << pool(0, QByteArray::number(i / 3));
        secondColumn << pool(1, QByteArray::number(i % 7));
    }
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(firstColumn[i], QString::number(i / 3));
        EXPECT_EQ(secondColumn[i], QString::number(i % 7));
    }
    EXPECT_TRUE(firstColumn[0].isSharedWith(firstColumn[2]));
    // Entries 0 and 7 are both "0" with six other values between them, which a memory of just the
    // row above would miss.
    EXPECT_TRUE(secondColumn[0].isSharedWith(secondColumn[7])) << "a value that comes back is the one kept";
    EXPECT_TRUE(firstColumn[0].isSharedWith(secondColumn[0])) << "one pool for every column";
    EXPECT_TRUE(pool(1, "caf\xc3\xa9") == QString::fromUtf8("café"));
    // A column's last few values are found again in any order, and one pushed out by newer
    // ones is still the one kept.
    const QByteArrayList comeAgain = {"a", "b", "c", "d", "a", "c", "e", "b", "a", "d", "c", "c", "e", "a"};
    QMap<QByteArray, QString> first;
    for (const QByteArray& value : comeAgain) {
        const QString text = pool(2, value);
        EXPECT_EQ(text, QString::fromLatin1(value));
        // The map holds the first text given for each value, and so its storage too. The first
        // request compares with itself; the nine repeats among the fourteen are the real check.
        if (!first.contains(value)) first.insert(value, text);
        EXPECT_TRUE(text.isSharedWith(first.value(value))) << value.constData();
    }
}

TEST_F(DatabaseWorkerTest, SteppingAFailingQueryThrowsAndLeavesTheStatementReusable) {
    auto db = make(&createItems);
    EXPECT_THROW(await(db->run([](Connection& c) {
                     // The query has one parameter and gets none. SQLite alone would read it as
                     // NULL and return no rows, hiding the mistake, so the connection must throw.
                     c.forEachRow("SELECT id FROM items WHERE id = ?", {}, [](const QueryRow&) {});
                 })),
                 SqliteError);
    EXPECT_EQ(await(db->run([](Connection& c) {
                  c.execute("INSERT INTO items VALUES ('x', 1)");
                  // The same SQL text on the same connection, so a statement kept from the failed
                  // call would be used again here; with its value bound it must find the one row.
                  return c.forEachRow("SELECT id FROM items WHERE id = ?", {SqlValue::text("x")}, [](const QueryRow&) {});
              })),
              1);
}
