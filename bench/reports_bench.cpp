// The financial statements over a generated file of three businesses, each beside one
// hand-written SQL query that computes the same figures on the same file in the same run,
// and the dashboard summary after 1,000 separate expense inserts.
//
// The file: 100,000 invoices with 300,000 lines, 30,000 bills, 50,000 expenses, 10,000
// products, 500 bank accounts with 500,000 transactions and 100,000 payments, spread over
// three companies and two years (2024 and 2025), every status present. Written once per run
// in one transaction through prepared statements. The statements are asked for the first
// company; the other two only add rows that must be filtered out.
#include "bench_books.h"
#include "bench_support.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "features/banking/data/banking_repository.h"
#include "features/reports/data/dashboard_summary.h"
#include "features/reports/data/reports_repository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

using namespace kesto;
using kesto::bench::BenchDirectories;
using kesto::bench::check;
using kesto::bench::ThreadCpu;
using kesto::bench::Statement;

namespace {

constexpr int invoiceCount = 100'000, linesPerInvoice = 3, billCount = 30'000, expenseCount = 50'000;
// On average 1,000 transactions per bank account, which is what makes summing movements the heavy
// part of the bank list, the trial balance and the balance sheet.
constexpr int productCount = 10'000, customerCount = 3'000, bankCount = 500, bankTxCount = 500'000;
constexpr int paymentCount = 100'000;

// The first id must equal `company` below, the one every report and query asks for. It is held as
// bytes here for the raw writer and as a QString there for the repositories.
const QList<QByteArray> companyIds = {"bench-co-0", "bench-co-1", "bench-co-2"};
const QString company = QStringLiteral("bench-co-0");
// Dates are stored and compared as ISO text, where alphabetical order is also date order. This
// works only while month and day keep their leading zeros.
const QString asOf = QStringLiteral("2025-06-30");
const QString rangeFrom = QStringLiteral("2025-01-01"), rangeTo = QStringLiteral("2025-06-30");
// "Today" for the month-to-date summary: inside the generated years.
const QDateTime today(QDate(2025, 12, 20), QTime(12, 0));

// Stands still at `today`, so the month the dashboard summary covers does not depend on the day
// the bench is run, and the expenses inserted with today's date fall into it.
class BenchClock : public Clock {
public:
    QDateTime now() const override { return today; }
};

// Members are destroyed in reverse order, and the order matters: the repository goes before the
// database it refers to, and the database before the folder that holds its file.
struct Book {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<ReportsRepository> reports;
};

// Null until a benchmark asks for it. main deletes it explicitly, so the database goes while the
// QCoreApplication still exists.
Book* book = nullptr;

// Builds the book on the first call and returns the same one afterwards. Callers ask for it before
// their timing loop, so the long build is never measured, and a run that executes no benchmark
// does not build it at all.
Book& theBook() {
    if (book) return *book;
    book = new Book;
    // KESTO_BENCH_DIR keeps the generated file there, to look at its query plans with sqlite3.
    const QString folder = qEnvironmentVariableIsSet("KESTO_BENCH_DIR") ? qEnvironmentVariable("KESTO_BENCH_DIR")
                                                                         : book->dir.path();
    // With a kept folder the file of the previous run is still there, and writing into it would
    // add a second book to the first. In a fresh temporary folder there is nothing to remove and
    // the call has no effect.
    QFile::remove(folder + QStringLiteral("/mardel_db.sqlite"));
    // Folder and clock are set before the database is constructed, as it is given neither of them
    // directly.
    Platform::setDirectories(std::make_shared<BenchDirectories>(folder));
    Platform::setClock(std::make_shared<BenchClock>());
    book->db = std::make_unique<AppDatabase>();
    book->reports = std::make_unique<ReportsRepository>(*book->db);
    QElapsedTimer t;
    t.start();
    // The wait matters twice: the elapsed time printed below covers the whole write, and no
    // benchmark can start on a half-filled file.
    book->db->run([](Connection& c) {
              kesto::bench::writeBook(c, companyIds,
                                      {.invoices = invoiceCount, .linesPerInvoice = linesPerInvoice, .bills = billCount,
                                       .expenses = expenseCount, .products = productCount, .customers = customerCount,
                                       .banks = bankCount, .bankTransactions = bankTxCount, .payments = paymentCount},
                                      QDate(2024, 1, 1));
          }).waitForFinished();
    // Goes to stderr to keep the benchmark results on stdout free of it.
    std::fprintf(stderr, "book: three companies written in %lld ms\n", static_cast<long long>(t.elapsed()));
    return *book;
}

// ---- the hand-written queries --------------------------------------------------------------------

// Runs one statement with the company as ?1 and the dates as ?2 (and ?3); calls onRow per row.
template <typename OnRow>
void query(sqlite3* db, const char* sql, const QStringList& dates, OnRow onRow) {
    // The statement is made anew on every call, so the reference times include preparing the SQL
    // as well as running it.
    Statement s(db, sql);
    s.text(1, company.toUtf8());
    // Date i goes to parameter i + 2, because ?1 is the company: dates[0] becomes ?2 and dates[1]
    // becomes ?3. A numbered parameter is bound once however often the SQL repeats it, and an
    // empty list binds the company alone.
    for (qsizetype i = 0; i < dates.size(); ++i) s.text(int(i + 2), dates[i].toUtf8());
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) onRow(s.stmt);
    // The loop above stops at any code other than SQLITE_ROW, so this tells a finished result from
    // an error halfway, which would otherwise pass for a short result.
    check(rc, db, SQLITE_DONE);
}

// Every line of the trial balance before balancing: (debit, credit) per bank account and per
// fixed line, summed over the result.
const char* trialBalanceSql = R"(
WITH moved AS (
  SELECT bank_account_id, TOTAL(debit - credit) AS movement FROM bank_transactions
  WHERE transaction_date <= ?2 GROUP BY bank_account_id),
bank AS (
  SELECT b.opening_balance + COALESCE(moved.movement, 0) AS balance
  FROM bank_accounts b LEFT JOIN moved ON moved.bank_account_id = b.id WHERE b.company_id = ?1),
inv AS (
  SELECT TOTAL(total - amount_paid) AS open, TOTAL(subtotal + delivery_charges) AS sales, TOTAL(tax_amount) AS tax
  FROM invoices WHERE company_id = ?1 AND invoice_date <= ?2 AND status NOT IN ('draft', 'cancelled')),
bil AS (
  SELECT TOTAL(total - amount_paid) AS open, TOTAL(subtotal) AS purchases, TOTAL(tax_amount) AS tax
  FROM bills WHERE company_id = ?1 AND bill_date <= ?2 AND status <> 'cancelled'),
exp AS (
  SELECT TOTAL(amount) AS amount, TOTAL(tax_amount) AS tax
  FROM expenses WHERE company_id = ?1 AND expense_date <= ?2 AND status NOT IN ('cancelled', 'rejected')),
stock AS (
  SELECT TOTAL(quantity_on_hand * cost_price) AS value FROM products WHERE company_id = ?1 AND is_inventory = 1)
SELECT MAX(balance, 0), MAX(-balance, 0) FROM bank
UNION ALL SELECT MAX(inv.open, 0) + MAX(bil.purchases, 0) + MAX(exp.amount, 0) + MAX(bil.tax + exp.tax, 0)
                 + MAX(stock.value, 0),
                 MAX(inv.sales, 0) + MAX(inv.tax, 0) + MAX(bil.open, 0)
          FROM inv, bil, exp, stock
)";

// Returns one row: income without tax, then costs with tax. A sale of 100 plus 5 delivery counts
// as 105 whatever its tax; a bill of 40 with 4 tax and an expense of 10 with 1 tax make costs of
// 55, so the net is 50. TOTAL yields 0.0 where SUM would yield NULL, so a range without rows still
// adds up.
const char* profitLossSql = R"(
SELECT (SELECT TOTAL(subtotal + delivery_charges) FROM invoices
          WHERE company_id = ?1 AND invoice_date BETWEEN ?2 AND ?3 AND status NOT IN ('draft', 'cancelled')),
       (SELECT TOTAL(subtotal + tax_amount) FROM bills
          WHERE company_id = ?1 AND bill_date BETWEEN ?2 AND ?3 AND status <> 'cancelled')
     + (SELECT TOTAL(amount + tax_amount) FROM expenses
          WHERE company_id = ?1 AND expense_date BETWEEN ?2 AND ?3 AND status NOT IN ('cancelled', 'rejected'))
)";

// Assets (bank balances, receivable, stock), liabilities and the retained earnings to date.
const char* balanceSheetSql = R"(
WITH moved AS (
  SELECT bank_account_id, TOTAL(debit - credit) AS movement FROM bank_transactions
  WHERE transaction_date <= ?2 GROUP BY bank_account_id),
bank AS (
  SELECT b.opening_balance + COALESCE(moved.movement, 0) AS balance
  FROM bank_accounts b LEFT JOIN moved ON moved.bank_account_id = b.id WHERE b.company_id = ?1)
SELECT (SELECT TOTAL(balance) FROM bank)
     + MAX((SELECT TOTAL(total - amount_paid) FROM invoices
              WHERE company_id = ?1 AND invoice_date <= ?2 AND status NOT IN ('draft', 'cancelled')), 0)
     + MAX((SELECT TOTAL(quantity_on_hand * cost_price) FROM products WHERE company_id = ?1 AND is_inventory = 1), 0),
       MAX((SELECT TOTAL(total - amount_paid) FROM bills
              WHERE company_id = ?1 AND bill_date <= ?2 AND status <> 'cancelled'), 0),
       (SELECT TOTAL(subtotal + delivery_charges) FROM invoices
          WHERE company_id = ?1 AND invoice_date BETWEEN '1900-01-01' AND ?2 AND status NOT IN ('draft', 'cancelled'))
     - (SELECT TOTAL(subtotal + tax_amount) FROM bills
          WHERE company_id = ?1 AND bill_date BETWEEN '1900-01-01' AND ?2 AND status <> 'cancelled')
     - (SELECT TOTAL(amount + tax_amount) FROM expenses
          WHERE company_id = ?1 AND expense_date BETWEEN '1900-01-01' AND ?2 AND status NOT IN ('cancelled', 'rejected'))
)";

// The sale lines of the range with their product and customer, in report order.
const char* inventorySql = R"(
SELECT p.name, i.invoice_date, i.invoice_number, COALESCE(cu.name, 'Unknown'), l.quantity, l.unit_price, l.line_total
FROM invoice_lines l
JOIN invoices i ON i.id = l.invoice_id
JOIN products p ON p.id = l.product_id AND p.company_id = i.company_id
LEFT JOIN customers cu ON cu.id = i.customer_id AND cu.company_id = i.company_id
WHERE i.company_id = ?1 AND i.invoice_date BETWEEN ?2 AND ?3 AND i.status NOT IN ('draft', 'cancelled')
ORDER BY p.name, i.invoice_date
)";

// Half a cent, plus what summing the same doubles in another order may drift.
bool same(double a, double b) { return std::abs(a - b) <= 0.005 + std::abs(a) * 1e-9; }

// ---- trial balance ---------------------------------------------------------------------------------

void BM_TrialBalance(benchmark::State& state) {
    Book& b = theBook();
    TrialBalanceReport r;
    // result() waits for the job, so an iteration covers the whole way from the call to the
    // finished report, including the hand-over between threads.
    for (auto _ : state) r = b.reports->getTrialBalance(company, asOf).result();
    state.counters["lines"] = double(r.lines.size());
}

void BM_PlainSqlTrialBalance(benchmark::State& state) {
    Book& b = theBook();
    double debit = 0, credit = 0;
    for (auto _ : state) {
        // The row callback adds to these, so without the reset a second iteration would report
        // double the figures.
        debit = credit = 0;
        b.db->run([&](Connection& c) {
               // The query gives one row per bank account and one more for all fixed lines, hence
               // the summing here. The profit and balance sheet queries return a single row and
               // simply assign.
               query(c.handle(), trialBalanceSql, {asOf}, [&](sqlite3_stmt* s) {
                   debit += sqlite3_column_double(s, 0);
                   credit += sqlite3_column_double(s, 1);
               });
           }).waitForFinished();
    }
    // The comparison runs after the timing loop and costs the measurement nothing. If the plain
    // sums are 900 debit and 1,000 credit, the report adds a balancing 100 and shows 1,000 on both
    // sides, which is the maximum tested below.
    const TrialBalanceReport r = b.reports->getTrialBalance(company, asOf).result();
    // The balancing line makes both totals the larger side.
    if (!same(r.totalDebit, std::max(debit, credit))) state.SkipWithError("trial balances differ");
}

// ---- profit and loss -------------------------------------------------------------------------------

void BM_ProfitLoss(benchmark::State& state) {
    Book& b = theBook();
    ProfitLossReport r;
    for (auto _ : state) r = b.reports->getProfitLoss(company, rangeFrom, rangeTo).result();
    state.counters["net"] = r.netProfit;
}

void BM_PlainSqlProfitLoss(benchmark::State& state) {
    Book& b = theBook();
    double income = 0, expenses = 0;
    for (auto _ : state)
        b.db->run([&](Connection& c) {
               query(c.handle(), profitLossSql, {rangeFrom, rangeTo}, [&](sqlite3_stmt* s) {
                   income = sqlite3_column_double(s, 0);
                   expenses = sqlite3_column_double(s, 1);
               });
           }).waitForFinished();
    const ProfitLossReport r = b.reports->getProfitLoss(company, rangeFrom, rangeTo).result();
    // The tolerance in same() grows with the figure: at 10,000,000 it is 0.005 plus 0.01, so
    // 0.015. A mismatch marks the benchmark as failed instead of letting it publish a time for
    // different work.
    if (!same(r.totalIncome, income) || !same(r.totalExpenses, expenses)) state.SkipWithError("profits differ");
    // The same counter name as in BM_ProfitLoss, so the two nets can be compared by eye in the
    // output.
    state.counters["net"] = income - expenses;
}

// ---- balance sheet ---------------------------------------------------------------------------------

void BM_BalanceSheet(benchmark::State& state) {
    Book& b = theBook();
    BalanceSheetReport r;
    for (auto _ : state) r = b.reports->getBalanceSheet(company, asOf).result();
    state.counters["assets"] = r.totalAssets;
}

void BM_PlainSqlBalanceSheet(benchmark::State& state) {
    Book& b = theBook();
    double assets = 0, liabilities = 0, retained = 0;
    for (auto _ : state)
        b.db->run([&](Connection& c) {
               query(c.handle(), balanceSheetSql, {asOf}, [&](sqlite3_stmt* s) {
                   assets = sqlite3_column_double(s, 0);
                   liabilities = sqlite3_column_double(s, 1);
                   retained = sqlite3_column_double(s, 2);
               });
           }).waitForFinished();
    const BalanceSheetReport r = b.reports->getBalanceSheet(company, asOf).result();
    // Retained earnings have no field of their own in the report and are picked out of the equity
    // lines by account code. If no line has code 3000 this stays 0, and the check fails unless the
    // query also gives about zero.
    double reportRetained = 0;
    for (const AccountBalance& a : r.equity)
        if (a.code == QLatin1String("3000")) reportRetained = a.amount;
    if (!same(r.totalAssets, assets) || !same(r.totalLiabilities, liabilities) || !same(reportRetained, retained))
        state.SkipWithError("balance sheets differ");
    state.counters["assets"] = assets;
}

// ---- inventory sales -------------------------------------------------------------------------------

// job_cpu_ms: CPU time of the database thread per run (steadier than the wall time).
void BM_InventoryReport(benchmark::State& state) {
    Book& b = theBook();
    InventoryReport r;
    double cpu = 0;
    // Calls the overload that takes a connection from inside a job, so that the CPU meter can sit
    // on the thread that does the work. The repository's own call would leave no place to put it.
    for (auto _ : state)
        r = b.db->run([&cpu](Connection& c) {
                 // Lives until the lambda ends. The returned report is built before locals are
                 // destroyed, so all of its computation falls inside the measured span.
                 ThreadCpu job(cpu);
                 return ReportsRepository::getInventoryReport(c, company, rangeFrom, rangeTo);
             }).result();
    state.counters["products"] = double(r.products.size());
    // `cpu` is a running sum over all iterations, so it is divided here to give the time of one
    // run.
    state.counters["job_cpu_ms"] = cpu / double(state.iterations());
}

void BM_PlainSqlInventoryReport(benchmark::State& state) {
    Book& b = theBook();
    qint64 rows = 0, touched = 0;
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Only the row count and the total start afresh, because they are compared with one
        // report. `cpu` and `touched` are meant to run on over all iterations.
        rows = 0;
        total = 0;
        b.db->run([&](Connection& c) {
               ThreadCpu job(cpu);
               query(c.handle(), inventorySql, {rangeFrom, rangeTo}, [&](sqlite3_stmt* s) {
                   // Every value the report shows is read: the four texts and the three numbers.
                   ++rows;
                   // The text is fetched before its length, so that sqlite3_column_bytes reports
                   // the size of the UTF-8 form just produced.
                   for (int i = 0; i < 4; ++i) {
                       sqlite3_column_text(s, i);
                       touched += sqlite3_column_bytes(s, i);
                   }
                   touched += qint64(sqlite3_column_double(s, 4) + sqlite3_column_double(s, 5));
                   total += sqlite3_column_double(s, 6);
               });
           }).waitForFinished();
    }
    const InventoryReport r = b.reports->getInventoryReport(company, rangeFrom, rangeTo).result();
    // The report groups its sale lines by product while the query returns them flat, so the group
    // sizes are added up to compare the counts. Checking rows as well as money catches lines that
    // are lost or repeated with a zero amount.
    qint64 reportRows = 0;
    for (const ProductSalesReport& p : r.products) reportRows += p.sales.size();
    if (reportRows != rows || !same(r.totalSales, total)) state.SkipWithError("inventory reports differ");
    // Gives the summed lengths and numbers a visible use, so the optimiser cannot drop the work of
    // adding them up.
    benchmark::DoNotOptimize(touched);
    state.counters["sale_lines"] = double(rows);
    state.counters["job_cpu_ms"] = cpu / double(state.iterations());
}

// ---- bank list with balances ----------------------------------------------------------------------

// The reference: each of the company's accounts with its opening balance plus one GROUP BY
// of the movements.
const char* bankListSql = R"(
SELECT b.id, b.opening_balance + COALESCE(m.movement, 0) FROM bank_accounts b
LEFT JOIN (SELECT bank_account_id, TOTAL(debit) - TOTAL(credit) AS movement FROM bank_transactions
           GROUP BY bank_account_id) m ON m.bank_account_id = b.id
WHERE b.company_id = ?1)";

double bankListMs = 0, plainBankListMs = 0;

// Reads the timer at the moment of the call, so it has to be called straight after the loop: 2.4 s
// over 100 iterations gives 24 ms. The lower bound of 1 avoids a division by zero when no
// iteration ran.
double perIterationMs(benchmark::State& state, const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_BankListWithBalances(benchmark::State& state) {
    Book& b = theBook();
    BankingRepository banking(*b.db);
    QList<BankAccountWithBalance> list;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) list = banking.getAllWithBalance(company).result();
    // The library may call this function several times with growing iteration counts. Each call
    // overwrites the value, so main prints the one from the last.
    bankListMs = perIterationMs(state, t);
    state.counters["accounts"] = double(list.size());
}

void BM_PlainSqlBankList(benchmark::State& state) {
    Book& b = theBook();
    QHash<QString, double> balances;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        b.db->run([&](Connection& c) {
               balances.clear();
               query(c.handle(), bankListSql, {}, [&](sqlite3_stmt* s) {
                   // fromUtf8 copies the id, which is required because SQLite's pointer is valid
                   // only until the next step.
                   balances.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                   sqlite3_column_double(s, 1));
               });
           }).waitForFinished();
    plainBankListMs = perIterationMs(state, t);
    // An account the query did not return gets -1e300, far outside any tolerance, so a missing row
    // fails the check where a default of 0 could pass for an empty account.
    for (const BankAccountWithBalance& a : BankingRepository(*b.db).getAllWithBalance(company).result())
        if (!same(a.balance, balances.value(a.account.id(), -1e300))) state.SkipWithError("bank balances differ");
    state.counters["accounts"] = double(balances.size());
}

// ---- dashboard summary -----------------------------------------------------------------------------

// 1,000 separate expense inserts, each its own job, while the summary watches: how many times
// it recomputed, and how long until it showed the last insert.
void BM_DashboardAfter1000ExpenseInserts(benchmark::State& state) {
    // Control passes between queued insert jobs and this thread's event loop, where the summary's
    // values arrive. A round waits for the first value, queues the burst, and then processes
    // events until the expense total has risen by the full amount.
    Book& b = theBook();
    constexpr int inserts = 1000;
    constexpr double amount = 1.25;
    // Part of every expense id, so that later rounds do not repeat the ids of earlier ones, whose
    // rows stay in the book.
    int round = 0;
    QTimer wake;  // so that waiting for events never blocks for good
    wake.start(100);
    for (auto _ : state) {
        QObject receiver;
        // `values` and `last` are declared before the subscription and so outlive it, which the
        // callback needs because it holds both by reference.
        int values = 0;
        std::optional<ProfitLossReport> last;
        Subscription watch = watchDashboardSummary(*b.db, company, &receiver, [&](const ProfitLossReport& r) {
            ++values;
            last = r;
        });
        while (values == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The first value has arrived by now, so `last` is set. The total it shows is the baseline
        // and includes the expenses of earlier rounds.
        const double before = last->totalExpenses;
        const int first = values;

        QElapsedTimer t;
        t.start();
        // Overwritten by each insert, so only the future of the last job remains. Its completion
        // is taken as the end of the burst.
        QFuture<void> lastInsert;
        for (int i = 0; i < inserts; ++i) {
            const QString expenseId = QStringLiteral("bench-ex-%1-%2").arg(round).arg(i);
            // Each insert is a job of its own and is queued without waiting, like a burst of saves.
            lastInsert = b.db->run([expenseId, amount](Connection& c) {
                // The row has today's date, no tax and the status pending, so it should raise the
                // month's expenses by exactly 1.25. The id and amount are captured by value
                // because the job may run after this pass of the loop has ended.
                c.execute(QStringLiteral("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, "
                                         "description, amount, tax_amount, status, created_by, created_at) "
                                         "VALUES (?, ?, ?, 'acc-6010', 'cash', 'Tea', ?, 0, 'pending', "
                                         "'bench-user', ?)"),
                          {SqlValue::text(expenseId), SqlValue::text(company),
                           SqlValue::text(today.date().toString(Qt::ISODate)), SqlValue::real(amount),
                           SqlValue::text(today.toString(Qt::ISODate))},
                          {QStringLiteral("expenses")});
            });
        }
        // 1,000 inserts of 1.25 add 1,250. The wait below accepts a difference under 0.001, so a
        // total that still lacks a single insert is not taken for the final one.
        const double target = before + inserts * amount;
        qint64 insertsDone = -1;
        while (!(last && std::abs(last->totalExpenses - target) < 0.001)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // Noted on the first pass that finds the future finished, so it can lag behind the
            // real end by the wait for the next event. The 100 ms timer keeps that wait short.
            if (insertsDone < 0 && lastInsert.isFinished()) insertsDone = t.nsecsElapsed();
            // Gives up after two minutes. The break leaves only the waiting loop, so the lines
            // below still run and report the time reached.
            if (t.elapsed() > 120'000) {
                state.SkipWithError("the summary never showed the last insert");
                break;
            }
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // The library expects seconds here. The value is used because the benchmark is registered
        // with UseManualTime, which keeps the wait for the first value out of the result.
        state.SetIterationTime(ms / 1000.0);
        // Values delivered before the burst are subtracted. Counters are overwritten each round,
        // so the output shows those of the last one.
        state.counters["recomputations"] = values - first;
        state.counters["ms_to_final"] = ms;
        // Most of the wait is the 1,000 commits themselves; this is what the summary adds.
        if (insertsDone < 0) insertsDone = t.nsecsElapsed();
        state.counters["ms_after_last_insert"] = ms - double(insertsDone) / 1e6;
        ++round;
    }
}

// Each report is registered next to its plain SQL twin so that their results appear together. Real
// time is used because the queries run on the database thread, whose work the calling thread's CPU
// time would miss.
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlTrialBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProfitLoss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlProfitLoss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BalanceSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlBalanceSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InventoryReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlInventoryReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BankListWithBalances)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlBankList)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registered last because it changes the book: three rounds leave 3,000 more expenses in it. They
// are dated after asOf and rangeTo, so the date limits of the statements above exclude them in any
// case.
BENCHMARK(BM_DashboardAfter1000ExpenseInserts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both times are positive only if both bank list benchmarks ran, so a filtered run prints no
    // ratio and never divides by zero.
    if (bankListMs > 0 && plainBankListMs > 0)
        std::printf("bank list with balances: %.2f ms; one GROUP BY on the same file: %.2f ms (%.2fx)\n", bankListMs,
                    plainBankListMs, bankListMs / plainBankListMs);
    // The book exists only if some benchmark asked for it. The close is waited for before the
    // delete, which also removes the temporary folder.
    if (book) {
        book->db->close().waitForFinished();
        delete book;
    }
    return 0;
}
