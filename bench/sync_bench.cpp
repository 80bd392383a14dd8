// The sync client's two heavy steps over 100,000 invoices with 3 lines each (400,000 rows),
// each beside a reference measured in the same run on the same rows:
//   push: the request body built from the database  vs  a plain SQLite read of the same columns;
//   (and, as the floor on this machine, the plain read plus filling a fresh body-sized buffer);
//   pull: the server's answer parsed and applied in one transaction  vs  a bare prepared
//         INSERT loop of the same rows in one transaction.
// Counters: rows_per_s, body_MB, peak_added_MB (resident memory above the start of the case),
// job_cpu_ms (CPU time of the database thread per iteration: steadier than the wall time on a
// machine that other work shares).
#include "core/database/app_database.h"
#include "core/database/read_connection.h"
#include "core/platform/platform.h"
#include "core/services/sync_pull.h"
#include "core/services/sync_push.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <fstream>
#include <sqlite3.h>

using namespace kesto;

namespace {

using bench::await;
using bench::PeakMemory;

// Seeding and the bare-insert reference both loop by these constants, and every rows_per_s divides
// rowCount by time, so the cases stay comparable when a size changes: 100000 * (1 + 3) = 400000.
// The single company and customer rows are not counted.
constexpr int invoiceCount = 100000;
constexpr int linesPerInvoice = 3;
constexpr int rowCount = invoiceCount * (1 + linesPerInvoice);

// One shared instance is installed in Platform by main, and its root is then changed before each
// database is opened. Documents and temporary files land in the same folder.
struct Folders : Directories {
    QString root;
    QString documents() const override { return root; }
    QString temporary() const override { return root; }
    std::optional<QString> downloads() const override { return std::nullopt; }
};

struct WallClock : Clock {
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Aborts the process on a failing statement, so that no case goes on to measure a database that is
// only partly filled.
void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s\n", error);
        std::abort();
    }
}

// CPU time of the calling thread, summed over the timed jobs of one case.
double jobCpuMs = 0;
// Must be created inside the job passed to the database, as its first local: there it runs on the
// database thread and its scope spans the whole job. Created outside, it would measure the thread
// that merely waits.
struct JobCpu : bench::ThreadCpu {
    JobCpu() : ThreadCpu(jobCpuMs) {}
};
// The total is shared by all cases, so a case has to set jobCpuMs to 0 before its loop, or it
// would report the CPU time of earlier cases too. Three iterations adding up to 900 ms are
// reported as 300.
void reportJobCpu(benchmark::State& state) { state.counters["job_cpu_ms"] = jobCpuMs / double(state.iterations()); }

std::shared_ptr<Folders> folders;

// A fresh application database in its own folder, opened before timing.
std::unique_ptr<AppDatabase> freshDatabase(const QString& dir) {
    // The root has to point at the new folder before the database is constructed, since the
    // folders object is shared and may still hold the folder of the previous call.
    folders->root = dir;
    auto db = std::make_unique<AppDatabase>();
    // Waiting for an empty job means the database thread has already served one job when the
    // caller gets the database, so the cost of starting up does not fall into the first timed job.
    await(db->run([](Connection&) {}));
    return db;
}

// The seeded book: one business with its invoices and their lines.
struct Book {
    // Declared before db because members are destroyed in reverse order: the database goes first,
    // and only then is its folder removed.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
};
// Filled once in main and shared by the push cases, which only read from it. The pull cases write
// into databases of their own, so the rows here stay the same whatever order the cases run in.
Book* book = nullptr;

// Fills the book in one transaction; committing 400,000 inserts one by one would make the setup
// very slow. The values depend only on the loop index, so each run builds the same rows.
void seed(Connection& c) {
    sqlite3* db = c.handle();
    exec(db, "BEGIN");
    exec(db, "INSERT INTO companies (id, name, created_at) VALUES ('biz', 'Bench Store', '2024-01-01T08:00:00.000')");
    exec(db, "INSERT INTO customers (id, company_id, name, created_at) VALUES ('cust', 'biz', 'Walk-in', '2024-01-01T08:00:00.000')");
    sqlite3_stmt* invoice = nullptr;
    sqlite3_stmt* line = nullptr;
    // Five bound values fill eight columns: ?3 is both the invoice date and the due date, and ?4
    // is subtotal, total and amount paid, which makes each invoice fully paid.
    sqlite3_prepare_v2(db,
                       "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, "
                       "subtotal, total, amount_paid, currency, created_by, created_at) VALUES (?1, 'biz', ?2, 'cust', ?3, ?3, "
                       "'paid', ?4, ?4, ?4, 'PKR', 'user', ?5)",
                       -1, &invoice, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, unit_price, "
                       "line_total) VALUES (?1, ?2, 'prod', 'acc', 'Item', ?3, 125.5, ?4)",
                       -1, &line, nullptr);
    const QDate start(2023, 1, 1);
    for (int i = 0; i < invoiceCount; ++i) {
        const QByteArray id = "inv-" + QByteArray::number(i);
        // Starting at 100000 keeps the number at six digits for each invoice, INV-100000 to
        // INV-199999, so no padding is needed.
        const QByteArray number = "INV-" + QByteArray::number(100000 + i);
        // Spreads the invoices over 700 days: index 0 gives 2023-01-01, index 699 gives
        // 2024-11-30, and index 700 starts again at the first day.
        const QByteArray date = start.addDays(i % 700).toString(Qt::ISODate).toUtf8();
        // The minute runs from 10 to 59, so it has two digits without padding and the timestamp
        // stays valid.
        const QByteArray created = date + "T12:" + QByteArray::number(10 + i % 50) + ":00.000";
        // SQLITE_TRANSIENT makes SQLite copy the text. The byte arrays here end with the loop
        // pass, while a binding outlives sqlite3_reset, so without the copy the statement would be
        // left pointing at freed memory.
        sqlite3_bind_text(invoice, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(invoice, 2, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(invoice, 3, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        // Gives five different totals, from 376.5 to 1882.5; index 7 gives 376.5 * (1 + 2) =
        // 1129.5.
        sqlite3_bind_double(invoice, 4, 376.5 * (1 + i % 5));
        sqlite3_bind_text(invoice, 5, created.constData(), int(created.size()), SQLITE_TRANSIENT);
        sqlite3_step(invoice);
        // A statement that has been stepped to its end must be reset before new values can be
        // bound for the next row.
        sqlite3_reset(invoice);
        for (int l = 0; l < linesPerInvoice; ++l) {
            // The line's position is appended to the invoice's id, which keeps line ids unique:
            // inv-7 gets inv-7-0, inv-7-1 and inv-7-2.
            const QByteArray lineId = id + "-" + QByteArray::number(l);
            sqlite3_bind_text(line, 1, lineId.constData(), int(lineId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            // Quantities 1, 2 and 3 at the fixed unit price of 125.5 give line totals of 125.5,
            // 251 and 376.5.
            sqlite3_bind_double(line, 3, 1 + l);
            sqlite3_bind_double(line, 4, 125.5 * (1 + l));
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(invoice);
    sqlite3_finalize(line);
    exec(db, "COMMIT");
}

// Builds the body on the database thread and blocks until it is there. Other cases call it for
// their setup as well, which adds to jobCpuMs; they therefore reset that total after the call, not
// before.
PushBody push() {
    return await(book->db->run([](Connection& c) {
        JobCpu cpu;
        return buildPushBody(c, PushInput{std::nullopt, QStringLiteral("biz"), std::nullopt});
    }));
}

void BM_PushBody(benchmark::State& state) {
    PeakMemory peak;
    jobCpuMs = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const PushBody body = push();
        // Each iteration reads the same unchanged book, so the size kept from the last one stands
        // for them all in body_MB.
        bytes = body.json.size();
        benchmark::DoNotOptimize(body.json.constData());
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rowCount) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["body_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_added_MB"] = peak.addedMb();
    reportJobCpu(state);
}

// Reference: the same columns of the same rows stepped through and read, nothing built.
// The push's reference: every synced column of the business read once, bytes touched.
qint64 plainRead(Connection& c) {
    qint64 n = 0;
    // Lines are found through their invoices, because the seeded line rows carry an invoice id but
    // no company id.
    for (const char* sql :
         {"SELECT id, invoice_number, customer_id, invoice_date, due_date, status, subtotal, discount_amount, "
          "delivery_charges, tax_amount, total, amount_paid, currency, notes, created_by, created_at FROM invoices "
          "WHERE company_id = 'biz'",
          "SELECT id, invoice_id, product_id, account_id, description, quantity, unit_price, discount_pct, "
          "tax_rate_id, line_total, tax_amount FROM invoice_lines WHERE invoice_id IN (SELECT id FROM invoices "
          "WHERE company_id = 'biz')"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c.handle(), sql, -1, &st, nullptr);
        // The column count comes from the statement, so one loop serves both queries: 16 columns
        // for invoices and 11 for lines.
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < columns; ++i) n += sqlite3_column_bytes(st, i);
        sqlite3_finalize(st);
    }
    return n;
}

// Shares its job shape, row count and counters with BM_PushBody, so the difference between the two
// is the cost of building the body rather than of reading the rows.
void BM_PushReferencePlainRead(benchmark::State& state) {
    PeakMemory peak;
    jobCpuMs = 0;
    for (auto _ : state) {
        const qint64 touched = await(book->db->run([](Connection& c) {
            JobCpu cpu;
            // The sum of the column sizes is returned to the caller and handed to DoNotOptimize
            // there, so the reading cannot be dropped as unused. For a number,
            // sqlite3_column_bytes first converts the value to text, and a NULL adds 0.
            qint64 n = plainRead(c);
            return n;
        }));
        benchmark::DoNotOptimize(touched);
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rowCount) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_added_MB"] = peak.addedMb();
    reportJobCpu(state);
}

// Floor of the push on this machine: the plain read plus filling a fresh buffer of the
// body's size in the pieces the writer uses (first touches of fresh memory cost much under
// some virtual machines; the push cannot avoid them).
void BM_PushReferenceReadAndFreshBody(benchmark::State& state) {
    // Taken before the memory and CPU measurements begin: the body built here is a temporary that
    // is gone at the end of this line, and the CPU time it added is cleared below.
    const qsizetype size = push().json.size();
    PeakMemory peak;
    jobCpuMs = 0;
    for (auto _ : state) {
        const qint64 touched = await(book->db->run([size](Connection& c) {
            JobCpu cpu;
            qint64 n = plainRead(c);
            QByteArray body;
            const QByteArray piece(16384, 'x');
            while (body.size() < size) {
                // Grows by doubling. The first piece needs 16384 bytes and reserves 32768; if
                // exactly that is granted, the second fits and the third, needing 49152, reserves
                // 98304. Each growth moves the bytes written so far into fresh memory.
                if (body.size() + piece.size() > body.capacity()) body.reserve(2 * (body.size() + piece.size()));
                body.append(piece);
            }
            return n + body.size();
        }));
        benchmark::DoNotOptimize(touched);
    }
    state.counters["peak_added_MB"] = peak.addedMb();
    reportJobCpu(state);
}

// The seeded invoices are paid without payment rows, which a pull refuses (an invoice must
// agree with its payments): the answer sends them unpaid.
QJsonArray unpaid(const QJsonArray& invoices) {
    // The elements are read-only here, so each object is taken out, changed and appended to a new
    // list. Inserting an existing key replaces its value; the other fields, the total among them,
    // stay as pushed.
    QJsonArray out;
    for (const QJsonValue& v : invoices) {
        QJsonObject o = v.toObject();
        o.insert("amountPaid", 0);
        o.insert("status", "sent");
        out.append(o);
    }
    return out;
}

// The server's answer for the pull: the pushed lists echoed under "pull".
QByteArray answerBody() {
    // The lists come from a real push, so the pulled rows have the field names and values that the
    // client itself writes. Only the company object is written by hand, with the id and name used
    // in seed.
    const QJsonObject pushed = QJsonDocument::fromJson(push().json).object();
    QJsonObject pull;
    pull.insert("company", QJsonObject{{"id", "biz"}, {"name", "Bench Store"}});
    pull.insert("customers", pushed.value("customers"));
    pull.insert("invoices", unpaid(pushed.value("invoices").toArray()));
    pull.insert("invoiceLines", pushed.value("invoiceLines"));
    return QJsonDocument(QJsonObject{{"success", true}, {"data", QJsonObject{{"pull", pull}}}}).toJson(QJsonDocument::Compact);
}

// Times parsing and applying together. The answer is built once before measuring starts, and each
// iteration opens a new, empty database, so the rows are inserted each time and never meet those
// of an earlier iteration.
void BM_PullApply(benchmark::State& state) {
    const QByteArray answer = answerBody();
    PeakMemory peak;
    jobCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = freshDatabase(dir.path());
        state.ResumeTiming();
        // The scan runs on the calling thread, so it counts in the wall time but not in
        // job_cpu_ms, which covers only the apply job below.
        std::optional<SyncAnswer> scanned = SyncAnswer::scan(answer);
        // The job captures a shared pointer, so copying the closure does not copy the parsed
        // answer, and the answer lives as long as a closure still refers to it.
        auto parsed = std::make_shared<const SyncAnswer>(std::move(*scanned));
        const PullOutcome out =
            await(db->run([parsed, tables = db.get()](Connection& c) {
                JobCpu cpu;
                return c.transaction([&](Connection& t) { return applyPull(t, *tables, *parsed, "biz"); });
            }));
        benchmark::DoNotOptimize(out.pulledCount);
        state.PauseTiming();
        await(db->close());
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rowCount) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["body_MB"] = double(answer.size()) / (1024.0 * 1024.0);
    state.counters["peak_added_MB"] = peak.addedMb();
    reportJobCpu(state);
}

// 2,500 of the invoices with their 7,500 lines: a pull of 10,000 rows.
QByteArray answerOf10000Rows() {
    const QJsonObject pushed = QJsonDocument::fromJson(push().json).object();
    QJsonArray invoices, lines;
    QSet<QString> kept;
    for (const QJsonValue& v : pushed.value("invoices").toArray()) {
        // Stops at 2500 invoices; with three lines each that makes 2500 + 7500 = 10000 rows.
        if (invoices.size() == 2500) break;
        invoices.append(v);
        // The ids are remembered so that the lines can be picked by their invoice rather than by
        // position: each line in the answer then has its invoice there too, whatever order the
        // push lists them in.
        kept.insert(v.toObject().value("id").toString());
    }
    for (const QJsonValue& v : pushed.value("invoiceLines").toArray())
        if (kept.contains(v.toObject().value("invoiceId").toString())) lines.append(v);
    QJsonObject pull{{"company", QJsonObject{{"id", "biz"}, {"name", "Bench Store"}}},
                     {"invoices", unpaid(invoices)},
                     {"invoiceLines", lines}};
    return QJsonDocument(QJsonObject{{"success", true}, {"data", QJsonObject{{"pull", pull}}}}).toJson(QJsonDocument::Compact);
}

// A screen's one-row read (the worker's normal path) issued again and again while a pull of
// 10,000 rows applies: the longest wait and the mean, beside the same read on an idle
// database (the bound is 100 ms).
void BM_PullOneRowReadWait(benchmark::State& state) {
    const QByteArray answer = answerOf10000Rows();
    double idleMs = 0, worstMs = 0, sumMs = 0, pullMs = 0;
    qint64 reads = 0;
    auto oneRow = [](Connection& c) { return c.select(QStringLiteral("SELECT id FROM companies LIMIT 1")).size(); };
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = freshDatabase(dir.path());
        // Parsed while the timer is paused: unlike BM_PullApply, this case looks only at the time
        // in which rows are being applied.
        std::optional<SyncAnswer> scanned = SyncAnswer::scan(answer);
        auto parsed = std::make_shared<const SyncAnswer>(std::move(*scanned));
        QElapsedTimer idle;
        idle.start();
        // One read per iteration, on a database that is open but has nothing else to do, gives the
        // idle reference.
        benchmark::DoNotOptimize(await(db->run(oneRow)));
        idleMs += double(idle.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
        QElapsedTimer whole;
        whole.start();
        // The way the sync applies it.
        QFuture<PullOutcome> pulling = ReadConnection::of(*db).writeBeside(
            [parsed, tables = db.get()](Connection& c) { return applyPull(c, *tables, *parsed, "biz"); });
        // The condition is checked after the read, so at least one read is measured even if the
        // pull ends at once. The last read may finish after the pull has.
        do {
            QElapsedTimer waited;
            waited.start();
            benchmark::DoNotOptimize(await(db->run(oneRow)));
            const double ms = double(waited.nsecsElapsed()) / 1e6;
            worstMs = std::max(worstMs, ms);
            sumMs += ms;
            ++reads;
        } while (!pulling.isFinished());
        benchmark::DoNotOptimize(await(pulling).pulledCount);
        // Stops after the last read and the pull have both finished, so pull_ms can include a
        // little waiting for that read.
        pullMs += double(whole.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        await(db->close());
        state.ResumeTiming();
    }
    state.counters["rows"] = 10000;
    state.counters["idle_read_ms"] = idleMs / double(state.iterations());
    // The number of reads and the worst wait cover all iterations together, whereas idle_read_ms
    // and pull_ms are averages per iteration.
    state.counters["reads_during_pull"] = double(reads);
    state.counters["worst_read_during_pull_ms"] = worstMs;
    state.counters["mean_read_during_pull_ms"] = reads ? sumMs / double(reads) : 0;
    state.counters["pull_ms"] = pullMs / double(state.iterations());
}

// Reference: one prepared INSERT per table, the same values bound, one transaction.
void BM_PullReferenceBareInserts(benchmark::State& state) {
    struct Row {
        QByteArray id, number, date, created;
        double total;
    };
    // Built before the timer and the memory measurement start, so formatting ids and dates is not
    // charged to the inserts.
    std::vector<Row> invoices;
    invoices.reserve(invoiceCount);
    for (int i = 0; i < invoiceCount; ++i)
        invoices.push_back({"inv-" + QByteArray::number(i), "INV-" + QByteArray::number(100000 + i),
                            QDate(2023, 1, 1).addDays(i % 700).toString(Qt::ISODate).toUtf8(), "2024-01-01T12:00:00.000Z",
                            376.5 * (1 + i % 5)});
    PeakMemory peak;
    jobCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = freshDatabase(dir.path());
        state.ResumeTiming();
        // Capturing the rows by reference is sound only because await keeps this function from
        // going on until the job has ended.
        await(db->run([&invoices](Connection& c) {
            JobCpu cpu;
            sqlite3* h = c.handle();
            exec(h, "BEGIN");
            sqlite3_stmt* invoice = nullptr;
            sqlite3_stmt* line = nullptr;
            sqlite3_prepare_v2(h,
                               "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, "
                               "status, subtotal, total, amount_paid, currency, created_by, created_at) VALUES (?1, 'biz', ?2, "
                               "'cust', ?3, ?3, 'paid', ?4, ?4, ?4, 'PKR', 'user', ?5)",
                               -1, &invoice, nullptr);
            sqlite3_prepare_v2(h,
                               "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, "
                               "unit_price, line_total) VALUES (?1, ?2, 'prod', 'acc', 'Item', ?3, 125.5, ?4)",
                               -1, &line, nullptr);
            for (const Row& r : invoices) {
                // SQLITE_STATIC spares the copy: the rows outlive the statements and do not change
                // while these run. The line id below is built anew for each line, so that one has
                // to be copied.
                sqlite3_bind_text(invoice, 1, r.id.constData(), int(r.id.size()), SQLITE_STATIC);
                sqlite3_bind_text(invoice, 2, r.number.constData(), int(r.number.size()), SQLITE_STATIC);
                sqlite3_bind_text(invoice, 3, r.date.constData(), int(r.date.size()), SQLITE_STATIC);
                sqlite3_bind_double(invoice, 4, r.total);
                sqlite3_bind_text(invoice, 5, r.created.constData(), int(r.created.size()), SQLITE_STATIC);
                sqlite3_step(invoice);
                sqlite3_reset(invoice);
                for (int l = 0; l < linesPerInvoice; ++l) {
                    const QByteArray lineId = r.id + "-" + QByteArray::number(l);
                    sqlite3_bind_text(line, 1, lineId.constData(), int(lineId.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(line, 2, r.id.constData(), int(r.id.size()), SQLITE_STATIC);
                    sqlite3_bind_double(line, 3, 1 + l);
                    sqlite3_bind_double(line, 4, 125.5 * (1 + l));
                    sqlite3_step(line);
                    sqlite3_reset(line);
                }
            }
            sqlite3_finalize(invoice);
            sqlite3_finalize(line);
            exec(h, "COMMIT");
        }));
        state.PauseTiming();
        await(db->close());
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rowCount) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_added_MB"] = peak.addedMb();
    reportJobCpu(state);
}

}  // namespace

// Real time is used because the work happens on the database thread; the CPU time of the main
// thread, which mostly waits, would make the rates meaningless. The iteration counts are fixed at
// 3 for the push and 2 for the pull, as each pass handles a large amount of data.
BENCHMARK(BM_PushReferencePlainRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PushReferenceReadAndFreshBody)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PushBody)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PullReferenceBareInserts)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PullApply)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PullOneRowReadWait)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Swallows Qt's log messages, which would otherwise be mixed into the benchmark's printed
    // table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    // Folders and clock are installed before the first database is created, and the book is seeded
    // before any case runs, since the cases use it without checking that it exists.
    folders = std::make_shared<Folders>();
    Platform::setDirectories(folders);
    Platform::setClock(std::make_shared<WallClock>());
    book = new Book;
    book->db = freshDatabase(book->dir.path());
    await(book->db->run([](Connection& c) { seed(c); }));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The database is closed before the book is deleted, because deleting the book also removes
    // the folder that holds its files. Platform is reset last, when no database is left that might
    // need it.
    await(book->db->close());
    delete book;
    Platform::reset();
    return 0;
}
