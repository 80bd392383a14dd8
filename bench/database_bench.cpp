// The database layer beside raw sqlite3 calls doing the same work on the same kind of file, in
// the same run: 100,000 single-row inserts in one transaction, and a watched query over a
// 100,000-row table re-emitting after one insert. The counter "vs_raw" is layer time / raw time.
#include "core/database/app_database.h"
#include "core/platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kesto;

namespace {

// Runs the same inserts and reads through AppDatabase and through bare sqlite3 calls and reports
// the ratio. Fresh holds the layer's side and RawFile the other, each in a temporary folder of its
// own; both build a row from its number i, so their tables hold equal values. Each benchmark takes
// the two sides in turn within one iteration, with its own QElapsedTimer, and the counters come
// from those sums, not from the framework's clock. The watched query delivers its rows through the
// event loop, so the waiting code has to keep that loop turning.
constexpr int rowCount = 100000;

struct Folders : Directories {
    QString root;
    QString documents() const override { return root + "/Documents"; }
    QString temporary() const override { return root + "/tmp"; }
    std::optional<QString> downloads() const override { return std::nullopt; }
};

// Waits while events are still handled, so that work queued for this thread can go on; a plain
// waitForFinished would hold it up. The short sleep keeps the loop from taking a whole core while
// the queue is empty.
template <typename T>
T await(QFuture<T> future) {
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(20);
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Pads to six digits, so 42 gives "line-000042" and the ids sort as text in the order of their
// numbers up to 999999.
QString lineId(int i) { return QStringLiteral("line-%1").arg(i, 6, 10, QLatin1Char('0')); }

// The values must stay the same as those bound in RawFile::insertAll, or the two sides no longer
// do equal work. Row 250 has debit and base amount 50, credit 0 and no description.
JournalLinesCompanion line(int i) {
    return JournalLinesCompanion::insert({.id = lineId(i), .entryId = "entry-1", .accountId = "acc-1",
                                          .description = std::optional<QString>(), .debit = double(i % 100),
                                          .credit = 0.0, .currency = "PKR", .baseAmount = double(i % 100)});
}

// A fresh AppDatabase in a fresh folder, opened (schema and banks written) before timing.
struct Fresh {
    // Declared first and so destroyed last: the folder is removed after the database object is
    // gone.
    QTemporaryDir dir;
    std::shared_ptr<Folders> folders = std::make_shared<Folders>();
    std::unique_ptr<AppDatabase> db;
    Fresh() {
        folders->root = dir.path();
        QDir().mkpath(folders->temporary());
        // The setting is shared by the whole process, so a new Fresh replaces the folders of an
        // earlier one. It is made before the database is created.
        Platform::setDirectories(folders);
        db = std::make_unique<AppDatabase>();
        // Constructing the object does not open the file; a first job does. The empty job puts
        // that cost here, ahead of the timed part.
        await(db->run([](Connection&) {}));
    }
    // The close has finished before the members are destroyed.
    ~Fresh() { await(db->close()); }
};

// Raw: the same table in a plain file, one prepared statement, the same bound values.
struct RawFile {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    RawFile() {
        sqlite3_open((dir.path() + "/raw.sqlite").toUtf8().constData(), &db);
        AppDatabase schema;  // only for the statement text; never opened
        sqlite3_exec(db, schema.journalLines().createTableStatement().toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    ~RawFile() { sqlite3_close(db); }
    // Writes rows `from` to `from + count - 1` in a transaction of its own. A later call goes on
    // where the last one ended: 0 with 100000, then 100000 with 1.
    void insertAll(int from, int count) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"journal_lines\" (\"id\", \"entry_id\", \"account_id\", \"description\", \"debit\", "
                           "\"credit\", \"currency\", \"base_amount\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        for (int i = from; i < from + count; ++i) {
            const QString id = lineId(i);
            // The length is in bytes, two for each UTF-16 unit: 22 for the 11 characters of
            // "line-000042". The id lives for one turn of the loop, so SQLite has to copy it,
            // while the literals below outlast the statement and are bound without a copy.
            sqlite3_bind_text16(st, 1, id.utf16(), int(id.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, "entry-1", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, "acc-1", -1, SQLITE_STATIC);
            sqlite3_bind_null(st, 4);
            sqlite3_bind_double(st, 5, double(i % 100));
            sqlite3_bind_double(st, 6, 0.0);
            sqlite3_bind_text(st, 7, "PKR", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 8, double(i % 100));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Reads every row into plain structs, as a screen would need them.
    size_t readAll() {
        struct Row {
            QString id, entryId, accountId;
            std::optional<QString> description;
            double debit, credit;
            QString currency;
            double baseAmount;
        };
        std::vector<Row> rows;
        sqlite3_stmt* st = nullptr;
        // The columns are read by position below, so the table must keep the order id, entry_id,
        // account_id, description, debit, credit, currency, base_amount.
        sqlite3_prepare_v2(db, "SELECT * FROM \"journal_lines\"", -1, &st, nullptr);
        auto text = [st](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)); };
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r{text(0), text(1), text(2), std::nullopt, sqlite3_column_double(st, 4), sqlite3_column_double(st, 5), text(6),
                  sqlite3_column_double(st, 7)};
            // A NULL description stays nullopt, apart from an empty text. insertAll writes NULL
            // here, but the test is part of the work of reading a row.
            if (sqlite3_column_type(st, 3) != SQLITE_NULL) r.description = text(3);
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(st);
        return rows.size();
    }
};

void BM_Insert100kInOneTransaction(benchmark::State& state) {
    double layerTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        // Each turn starts with two empty databases, made while the framework's clock stands
        // still. Their destructors run at the end of the turn with that clock going again, so its
        // time includes the closing, which layer_ms and raw_ms leave out.
        state.PauseTiming();
        Fresh fresh;
        RawFile raw;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // Blocks without spinning the event loop, so both sides get the same CPU.
        fresh.db->transaction([&fresh](Connection& c) {
                    const auto& table = fresh.db->journalLines();
                    for (int i = 0; i < rowCount; ++i) c.insert(table, line(i));
                }).waitForFinished();
        layerTotal += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        t.restart();
        raw.insertAll(0, rowCount);
        rawTotal += t.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    // kAvgIterations divides the sum by the number of turns: 600 ms over 3 turns shows as 200. The
    // ratio below needs no such step, as both sums cover the same turns.
    state.counters["layer_ms"] = benchmark::Counter(layerTotal, benchmark::Counter::kAvgIterations);
    state.counters["raw_ms"] = benchmark::Counter(rawTotal, benchmark::Counter::kAvgIterations);
    state.counters["vs_raw"] = layerTotal / rawTotal;
}
BENCHMARK(BM_Insert100kInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WatchedQueryReEmitsAfterOneInsert(benchmark::State& state) {
    Fresh fresh;
    RawFile raw;
    await(fresh.db->transaction([&fresh](Connection& c) {
        for (int i = 0; i < rowCount; ++i) c.insert(fresh.db->journalLines(), line(i));
    }));
    // Both tables start with the same rows, so each later re-read covers equally many.
    raw.insertAll(0, rowCount);
    QObject receiver;
    // The callback writes these two by reference, so they are declared before the subscription and
    // outlive it.
    qsizetype seen = 0;
    int emissions = 0;
    auto sub = fresh.db->watch(Select(fresh.db->journalLines()), &receiver, [&](const QList<JournalLine>& rows) {
        seen = rows.size();
        ++emissions;
    });
    while (emissions == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    // Number of the next row to insert and, as rows count from 0, also the number of rows in each
    // table.
    int next = rowCount;
    double layerTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        // Taken before the insert is started, so the emission it causes can't be missed.
        const int before = emissions;
        QElapsedTimer t;
        t.start();
        // The job gets its own copy of the number, because `next` moves on in this function. Its
        // future is dropped: the time wanted runs until the rows arrive, not until the insert is
        // done.
        fresh.db->run([&fresh, i = next](Connection& c) { c.insert(fresh.db->journalLines(), line(i)); });
        while (emissions == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        layerTotal += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        t.restart();
        raw.insertAll(next, 1);
        // The raw side has to insert and then read the whole table again, since a re-emission
        // delivers the full list. DoNotOptimize keeps the result in use.
        benchmark::DoNotOptimize(raw.readAll());
        rawTotal += t.nsecsElapsed() / 1e6;
        ++next;
        state.ResumeTiming();
    }
    // After 10 turns `next` is 100010, and the last list must be that long; otherwise the times
    // belong to a query that did not see the inserts.
    if (seen != next) state.SkipWithError("the watched query missed a row");
    state.counters["layer_ms"] = benchmark::Counter(layerTotal, benchmark::Counter::kAvgIterations);
    state.counters["raw_ms"] = benchmark::Counter(rawTotal, benchmark::Counter::kAvgIterations);
    state.counters["vs_raw"] = layerTotal / rawTotal;
}
BENCHMARK(BM_WatchedQueryReEmitsAfterOneInsert)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The application object comes first because the benchmarks process events, and it outlives the
// databases, which are closed inside the benchmark functions.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
