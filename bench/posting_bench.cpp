// Posting throughput: 10,000 invoices of 3 lines each created and posted one by one as the
// invoice form does (two transactions per invoice), beside the durability floor measured in
// the same run: as many bare SQLite transactions writing as many rows, on a plain file with
// SQLite's default journal and no pragmas. Then the scaling case: the cost of one invoice
// created and posted with 1,000 and with 100,000 invoices (and their lines and entries)
// already on file; it should not grow with the books.
#include "bench_support.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "features/general_ledger/data/gl_repository.h"
#include "features/invoices/data/invoice_repository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

using namespace kesto;
using kesto::bench::BenchDirectories;
using kesto::bench::check;

namespace {

// Both BM_CreateAndPostInvoices and BM_BareSqliteTransactions loop this many times and rate()
// divides by it, so the two throughputs stay comparable when it is changed.
constexpr int invoiceCount = 10'000;
// Rows each transaction of one invoice writes. Creating: the invoice and its 3 lines.
// Posting: the entry, its 4 lines, the entry's posting, the invoice's status, 3 stock
// movements and 3 product quantities.
constexpr int createRows = 4;
// With createRows this makes 17 rows per invoice, or 170,000 rows for a whole floor run. Only the
// floor reads the two constants, so they have to follow by hand whatever create and postInvoice
// write, or the printed percentage compares unequal work.
constexpr int postRows = 13;
// seedBooks spells the same id out as a literal inside its SQL, so the two must be changed
// together.
const QString company = QStringLiteral("bench-company");

// Real time, unlike a fixed test clock. seedBooks takes its year from the system date, so the
// seeded numbers carry the year this clock reports.
class BenchClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Zero stands for "not run": main prints the comparison only when both are positive, which covers
// a run that filters one of the benchmarks out.
double oursPerSecond = 0, floorPerSecond = 0;

// Invoices per second of the measured parts, for the summary line.
double rate(std::chrono::steady_clock::duration spent) {
    // The conversion to a double duration gives fractional seconds, so nothing is cut to whole
    // ones: 10,000 invoices in 2.5 s come out as 4,000 per second.
    return invoiceCount / std::chrono::duration<double>(spent).count();
}

QString id(const char* kind, int n) { return QString::fromLatin1(kind) + QString::number(n); }

// Writes the master data that every invoice here refers to and appends the three product ids to
// `products`, in the order in which the invoice lines index them. It has to run before seedBooks
// and before the first create.
void seed(AppDatabase& db, QStringList& products) {
    // The job captures `db` and `products` by reference, so the wait at the end keeps them alive
    // while it runs and also guarantees that the rows exist on return.
    db.run([&](Connection& c) {
          c.transaction([&](Connection& c) {
              const QString at = QStringLiteral("2026-01-01T00:00:00.000");
              c.insert(db.companies(), CompaniesCompanion::insert({.id = company, .name = QStringLiteral("Bench"), .createdAt = at}));
              // The account code doubles as the row id below. That is why "1200" can be handed to
              // postInvoice as the receivable account and why seedBooks can write '1200' and
              // '4000' straight into account_id.
              const char* chart[][3] = {{"1000", "Cash", "asset"}, {"1200", "Accounts Receivable", "asset"},
                                        {"2000", "Accounts Payable", "liability"}, {"2200", "Sales Tax Payable", "liability"},
                                        {"4000", "Sales Revenue", "income"}, {"4100", "Service Revenue", "income"},
                                        {"4200", "Other Income", "income"}};
              for (const auto& a : chart)
                  c.insert(db.accounts(), AccountsCompanion::insert({.id = QString::fromLatin1(a[0]), .companyId = company,
                                                                      .code = QString::fromLatin1(a[0]),
                                                                      .name = QString::fromLatin1(a[1]),
                                                                      .type = QString::fromLatin1(a[2]), .createdAt = at}));
              c.insert(db.customers(), CustomersCompanion::insert({.id = QStringLiteral("customer"), .companyId = company,
                                                                    .name = QStringLiteral("Walk-in Customer"), .createdAt = at}));
              // Items 0 and 1 are of type product and item 2 is a service. The million on hand
              // dwarfs what the large run asks for: 10,000 units of item 0 and 20,000 of item 1.
              for (int i = 0; i < 3; ++i) {
                  products << id("product-", i);
                  c.insert(db.products(), ProductsCompanion::insert({.id = products.last(), .companyId = company,
                                                                      .code = id("P", i), .name = id("Item ", i),
                                                                      .type = i == 2 ? QStringLiteral("service") : QStringLiteral("product"),
                                                                      .costPrice = 3.0, .quantityOnHand = 1e6}));
              }
          });
      }).waitForFinished();
}

// Each iteration starts from an empty file. Building and closing the database happen while the
// timer is paused, so only the create and post calls, with the event handling between them, are
// counted.
void BM_CreateAndPostInvoices(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the database so that it is destroyed after it: the folder is removed
        // only once nothing uses the file in it.
        QTemporaryDir dir;
        // AppDatabase is given no path, so the temporary folder must be installed before the
        // database is constructed.
        Platform::setDirectories(std::make_shared<BenchDirectories>(dir.path()));
        auto db = std::make_unique<AppDatabase>();
        auto gl = std::make_shared<GLRepository>(*db);
        InvoiceRepository invoices(*db, gl);
        QStringList products;
        seed(*db, products);
        state.ResumeTiming();
        // A second stopwatch beside the library's own, because main needs the rate as a plain
        // number after the benchmarks have ended.
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < invoiceCount; ++n) {
            NewInvoice in{.companyId = company, .createdBy = QStringLiteral("bench-user"), .currency = QStringLiteral("USD"),
                          .customerId = QStringLiteral("customer"), .dueDate = QStringLiteral("2026-07-01"),
                          .invoiceDate = QStringLiteral("2026-06-15")};
            // Quantities are 1, 2 and 3, and the price cycles with n from 9.5 to 15.5, so
            // successive invoices differ in their amounts. Only the middle line carries a
            // discount, of 5.
            for (int l = 0; l < 3; ++l)
                in.lines.append({.description = id("line ", l), .productId = products[l], .quantity = 1.0 + l,
                                 .unitPrice = 9.5 + n % 7, .discountPct = l == 1 ? 5.0 : 0.0});
            // result() blocks until the invoice is stored, because posting needs its id. With the
            // wait on the next call, no two jobs of this loop overlap, which matches a user saving
            // one form at a time.
            const QString invoiceId = invoices.create(std::move(in)).result();
            invoices.postInvoice(invoiceId, QStringLiteral("1200"), QStringLiteral("bench-user")).waitForFinished();
            // The loop never returns to the event loop, so queued notices would pile up for the
            // whole run. This drains them 20 times, at n = 0, 500 and so on up to 9,500, and the
            // cost counts as part of the measured time.
            if (n % 500 == 0) QCoreApplication::processEvents();  // the change notices of the jobs
        }
        oursPerSecond = rate(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        db->close().waitForFinished();
        state.ResumeTiming();
    }
    state.counters["invoices_per_second"] = oursPerSecond;
}

// The floor: per invoice, one transaction of createRows inserts and one of postRows, into a
// table as wide as a journal line, with statements prepared once.
void BM_BareSqliteTransactions(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        check(sqlite3_open(QDir(dir.path()).filePath(QStringLiteral("floor.sqlite")).toUtf8().constData(), &db), db);
        // A TEXT primary key gives the table a separate unique index, so every insert updates two
        // trees, not one.
        check(sqlite3_exec(db, "CREATE TABLE rows (id TEXT PRIMARY KEY, owner TEXT, account TEXT, text TEXT, debit REAL, credit REAL)",
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr), db);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Runs on across all transactions and is never reset, so the keys row-1 to row-170000 stay
        // unique as the primary key demands.
        long long row = 0;
        for (int n = 0; n < invoiceCount; ++n) {
            // Two passes per invoice, 4 rows and then 13, each with its own commit: 20,000 commits
            // in all. Without the explicit BEGIN, SQLite would commit after each insert and the
            // floor would measure 17 commits per invoice.
            for (int rows : {createRows, postRows}) {
                check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
                for (int r = 0; r < rows; ++r) {
                    const QByteArray key = QByteArray("row-") + QByteArray::number(++row);
                    // SQLITE_TRANSIENT makes SQLite copy the key, whose buffer dies with this pass
                    // of the loop. The literals below live for the whole program and can be bound
                    // without a copy.
                    sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert, 2, "invoice-owner-id-0000000000000000", -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert, 3, "account-id-00000000000000000000000", -1, SQLITE_STATIC);
                    sqlite3_bind_text(insert, 4, "Invoice: INV-2026-0001", -1, SQLITE_STATIC);
                    sqlite3_bind_double(insert, 5, 10.5);
                    sqlite3_bind_double(insert, 6, 0.0);
                    check(sqlite3_step(insert), db, SQLITE_DONE);
                    // Binding to a statement that has been stepped but not reset fails with
                    // SQLITE_MISUSE, so the reset has to come before the next row.
                    sqlite3_reset(insert);
                }
                check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
            }
        }
        floorPerSecond = rate(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while a prepared
        // statement is still open.
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["invoices_per_second"] = floorPerSecond;
}

// Writes `count` posted invoices of 3 lines, each with its entry of 4 lines, numbered as the
// program numbers them, through raw prepared statements in one transaction.
void seedBooks(AppDatabase& db, int count) {
    const QByteArray year = QByteArray::number(QDate::currentDate().year());
    // Works on the raw handle to make large books quick to write. The rows name the customer,
    // product and accounts that seed() created, so seed() must have finished first.
    db.run([&](Connection& c) {
          sqlite3* h = c.handle();
          const auto prepare = [h](const char* sql) {
              sqlite3_stmt* st = nullptr;
              check(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), h);
              return st;
          };
          // The copy is needed because callers pass temporaries such as "seed-inv-" + key, which
          // are gone by the time the statement is stepped.
          const auto text = [](sqlite3_stmt* st, int i, const QByteArray& v) {
              sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
          };
          const auto step = [h](sqlite3_stmt* st) {
              check(sqlite3_step(st), h, SQLITE_DONE);
              sqlite3_reset(st);
          };
          sqlite3_stmt* invoice = prepare(
              "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, subtotal, "
              "total, currency, entry_id, created_by, created_at) VALUES (?, 'bench-company', ?, 'customer', '2026-06-15', "
              "'2026-07-01', 'sent', 40, 40, 'USD', ?, 'bench-user', '2026-06-15T10:00:00.000')");
          sqlite3_stmt* line = prepare(
              "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, unit_price, line_total) "
              "VALUES (?, ?, 'product-0', '4000', 'line', 1, 13.33, 13.33)");
          sqlite3_stmt* entry = prepare(
              "INSERT INTO journal_entries (id, company_id, entry_date, ref_number, description, status, source, source_id, "
              "currency, created_by, created_at) VALUES (?, 'bench-company', '2026-06-15', ?, 'Invoice', 'posted', 'invoice', ?, "
              "'USD', 'bench-user', '2026-06-15T10:00:00.000')");
          sqlite3_stmt* jline = prepare(
              "INSERT INTO journal_lines (id, entry_id, account_id, debit, credit, currency, base_amount) "
              "VALUES (?, ?, ?, ?, ?, 'USD', 10)");
          // One commit for everything. Each invoice takes 9 rows (1 invoice, 3 lines, 1 entry, 4
          // entry lines), so the book of 100,000 invoices is 900,000 rows.
          check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
          for (int n = 0; n < count; ++n) {
              const QByteArray key = QByteArray::number(n);
              // Pads to at least four digits and leaves longer numbers whole: n = 0 gives 0001, n
              // = 9,999 gives 10000.
              const QByteArray sequence = QByteArray::number(n + 1).rightJustified(4, '0');
              text(invoice, 1, "seed-inv-" + key);
              text(invoice, 2, "INV-" + year + "-" + sequence);
              // Invoice and entry point at each other: this is the invoice's entry_id, and the
              // entry below carries the invoice's id as its source_id. Both are built from the
              // same n.
              text(invoice, 3, "seed-je-" + key);
              step(invoice);
              for (int l = 0; l < 3; ++l) {
                  text(line, 1, "seed-il-" + key + "-" + QByteArray::number(l));
                  text(line, 2, "seed-inv-" + key);
                  step(line);
              }
              text(entry, 1, "seed-je-" + key);
              text(entry, 2, "JE-" + year + "-" + sequence);
              text(entry, 3, "seed-inv-" + key);
              step(entry);
              for (int l = 0; l < 4; ++l) {
                  text(jline, 1, "seed-jl-" + key + "-" + QByteArray::number(l));
                  text(jline, 2, "seed-je-" + key);
                  text(jline, 3, l == 0 ? QByteArray("1200") : QByteArray("4000"));
                  sqlite3_bind_double(jline, 4, l == 0 ? 40.0 : 0.0);
                  sqlite3_bind_double(jline, 5, l == 0 ? 0.0 : 13.33);
                  step(jline);
              }
          }
          check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
          for (sqlite3_stmt* st : {invoice, line, entry, jline}) sqlite3_finalize(st);
      }).waitForFinished();
}

// Keyed by the number of invoices seeded. main tests for both keys before dividing, since a
// filtered run may fill only one or neither.
std::map<int64_t, double> msPerInvoiceAt;

// Milliseconds per invoice created and posted with state.range(0) invoices already on file.
void BM_PostingCostAtBookSize(benchmark::State& state) {
    // Small beside the books, so the size hardly moves during the measurement: from 1,000 to
    // 1,300, and from 100,000 to 100,300.
    constexpr int measured = 300;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Platform::setDirectories(std::make_shared<BenchDirectories>(dir.path()));
        auto db = std::make_unique<AppDatabase>();
        QStringList products;
        seed(*db, products);
        seedBooks(*db, int(state.range(0)));
        // Re-opened, as the program finds the file the next day.
        db->close().waitForFinished();
        // The new object is constructed before the assignment destroys the old one, so the awaited
        // close above is what keeps the two from having the file open together. The repositories
        // are built after this line because they refer to the new database.
        db = std::make_unique<AppDatabase>();
        auto gl = std::make_shared<GLRepository>(*db);
        InvoiceRepository reopened(*db, gl);
        // An empty job that is waited for: any opening work queued ahead of it is done before the
        // timer resumes and does not fall on the first invoice.
        db->run([](Connection&) {}).waitForFinished();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < measured; ++n) {
            NewInvoice in{.companyId = company, .createdBy = QStringLiteral("bench-user"), .currency = QStringLiteral("USD"),
                          .customerId = QStringLiteral("customer"), .dueDate = QStringLiteral("2026-07-01"),
                          .invoiceDate = QStringLiteral("2026-06-15")};
            for (int l = 0; l < 3; ++l)
                in.lines.append({.description = id("line ", l), .productId = products[l], .quantity = 1.0 + l,
                                 .unitPrice = 9.5 + n % 7});
            const QString invoiceId = reopened.create(std::move(in)).result();
            reopened.postInvoice(invoiceId, QStringLiteral("1200"), QStringLiteral("bench-user")).waitForFinished();
        }
        msPerInvoiceAt[state.range(0)] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / measured;
        // Comes after the reading above, so delivering the notices is left out of ms_per_invoice,
        // though the library's own time still includes it.
        QCoreApplication::processEvents();
        state.PauseTiming();
        db->close().waitForFinished();
        state.ResumeTiming();
    }
    state.counters["ms_per_invoice"] = msPerInvoiceAt[state.range(0)];
}

// One iteration is enough, as the 10,000 invoices inside it are the sample. Real time is used
// because the caller mostly waits for database jobs and disk, which its own CPU time would not
// show.
BENCHMARK(BM_CreateAndPostInvoices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BareSqliteTransactions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// main looks up these two sizes by value, so a change here has to be repeated there.
BENCHMARK(BM_PostingCostAtBookSize)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

// The application object comes first because the benchmarks process events, and the clock is
// installed before any of them opens a database.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Platform::setClock(std::make_shared<BenchClock>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (oursPerSecond > 0 && floorPerSecond > 0)
        std::printf("create-and-post: %.1f invoices/s; bare transactions of equal row count: %.1f invoices/s (%.0f %% of the floor)\n",
                    oursPerSecond, floorPerSecond, 100.0 * oursPerSecond / floorPerSecond);
    // The count() tests come first because operator[] would insert a zero for a size that was not
    // run, and the ratio would divide by it.
    if (msPerInvoiceAt.count(1'000) && msPerInvoiceAt.count(100'000))
        std::printf("cost per invoice: %.2f ms with 100,000 on file; %.2f ms with 1,000 (%.2fx)\n", msPerInvoiceAt[100'000],
                    msPerInvoiceAt[1'000], msPerInvoiceAt[100'000] / msPerInvoiceAt[1'000]);
    return 0;
}
