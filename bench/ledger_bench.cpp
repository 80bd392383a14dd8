// Account balances over a book of 1,000,000 journal lines, each beside the same figure from
// one plain SQL aggregate on the same file in the same run.
//
// The book: one company with a 33-account chart (two accounts hang under cash), 400,000
// entries of 2 or 3 lines over two years, 90 % posted, 5 % drafts, 5 % voided with their
// reversals. Written once per run in one transaction through prepared statements.
#include "bench_support.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "features/general_ledger/data/accounts_repository.h"
#include "features/general_ledger/data/gl_repository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace kesto;
using kesto::bench::BenchDirectories;
using kesto::bench::check;

namespace {

// Times balance queries of the ledger repositories and of hand-written SQL against one shared
// book. The first benchmark to call theBook sets up the platform, the database and the
// repositories and has writeBook fill the tables; later calls return the same object, and main
// closes and frees it at the end. The benchmarks just read, so they can run in any order or alone.
// The plain balance is also checked against the repository's figure, which ties the list of
// accounts in cashTree to the parents that writeBook sets.
constexpr int targetLines = 1'000'000;
const QString company = QStringLiteral("bench-company");

class BenchClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Members are destroyed from the last to the first: the repositories, built on a reference to the
// database, go before it, and the folder goes after it.
struct Book {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<GLRepository> gl;
    std::unique_ptr<AccountsRepository> accounts;
    QStringList accountIds;
    QString cashId;
    QStringList cashTree;  // cash and the accounts under it
    qint64 lines = 0;
};

// Null until theBook is first called; main uses that to tell whether there is anything to close.
Book* book = nullptr;

struct Statement {
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* d, const char* sql) : db(d) { check(sqlite3_prepare_v2(d, sql, -1, &stmt, nullptr), d); }
    ~Statement() { sqlite3_finalize(stmt); }
    // SQLite copies the text during the call, so temporaries may be passed.
    void text(int i, const QByteArray& v) { sqlite3_bind_text(stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    void real(int i, double v) { sqlite3_bind_double(stmt, i, v); }
    // The reset keeps the bindings, so each row has to bind all its parameters again, NULL
    // included.
    void run() {
        check(sqlite3_step(stmt), db, SQLITE_DONE);
        sqlite3_reset(stmt);
    }
};

// Begins a transaction itself, so it must be run as a plain job on a connection that is not in
// one.
void writeBook(Connection& c, Book& b) {
    sqlite3* db = c.handle();
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    Statement account(db, "INSERT INTO accounts (id, company_id, code, name, type, parent_id, is_system, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, 1, '2025-01-01T00:00:00.000')");
    const char* types[] = {"asset", "liability", "equity", "income", "expense"};
    for (int i = 0; i < 33; ++i) {
        const QByteArray id = QByteArray("acct-") + QByteArray::number(i);
        // The remainder gives the type and the thousands, the quotient the hundreds, so no code
        // comes twice: i = 7 is 1000 + 2000 + 100 = 3100, an equity account.
        const int code = 1000 + (i % 5) * 1000 + (i / 5) * 100;
        account.text(1, id);
        account.text(2, company.toUtf8());
        account.text(3, QByteArray::number(code));
        account.text(4, QByteArray("Account ") + QByteArray::number(code));
        account.text(5, types[i % 5]);
        // 5 and 10 are multiples of 5 and so assets like their parent, which is already in the
        // table by then. The others bind NULL explicitly, or the accounts after 5 would keep
        // "acct-0" as parent.
        if (i == 5 || i == 10)
            account.text(6, "acct-0");  // sub-accounts of cash
        else
            sqlite3_bind_null(account.stmt, 6);
        account.run();
        b.accountIds << QString::fromLatin1(id);
    }
    b.cashId = QStringLiteral("acct-0");
    // Must list cash and the accounts given it as parent above. The plain query sums this list,
    // while the repository gets just cashId.
    b.cashTree = {QStringLiteral("acct-0"), QStringLiteral("acct-5"), QStringLiteral("acct-10")};

    Statement entry(db, "INSERT INTO journal_entries (id, company_id, entry_date, ref_number, description, status, "
                        "source, source_id, currency, created_by, created_at) "
                        "VALUES (?, ?, ?, ?, 'Posting', ?, ?, NULL, 'USD', 'bench-user', ?)");
    Statement line(db, "INSERT INTO journal_lines (id, entry_id, account_id, debit, credit, currency, base_amount) "
                       "VALUES (?, ?, ?, ?, ?, 'USD', ?)");
    // A fixed seed, so the book is the same from run to run and times can be set side by side.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 32);
    std::uniform_int_distribution<int> cents(100, 500000);
    std::uniform_int_distribution<int> kind(0, 99);
    const QDate start(2025, 1, 1);
    qint64 lineNo = 0;
    int entryNo = 0;
    // Tested between entries, so the last one is written whole and the book may end up to 2 lines
    // over the target.
    while (lineNo < targetLines) {
        ++entryNo;
        const int k = kind(rng);
        // k runs from 0 to 99: 0 to 89 posted, 90 to 94 draft, 95 to 99 voided.
        const char* status = k < 90 ? "posted" : (k < 95 ? "draft" : "voided");
        const QByteArray id = QByteArray("je-") + QByteArray::number(entryNo);
        // Entries walk through 730 days and start over: entry 1 falls on 2025-01-02, entry 730 on
        // 2025-01-01 again.
        const QByteArray date = start.addDays(entryNo % 730).toString(Qt::ISODate).toLatin1();
        entry.text(1, id);
        entry.text(2, company.toUtf8());
        entry.text(3, date);
        entry.text(4, QByteArray("JE-") + date.left(4) + '-' + QByteArray::number(entryNo).rightJustified(4, '0'));
        entry.text(5, status);
        entry.text(6, "invoice");
        entry.text(7, date + "T09:00:00.000");
        entry.run();
        // A debit, then one or two credits that sum to it.
        const double amount = cents(rng) / 100.0;
        // Every third entry has two credits, so three entries in a row write 2 + 2 + 3 = 7 lines.
        const int parts = (entryNo % 3 == 0) ? 2 : 1;
        // The first credit is 60 % rounded to cents and the second takes the rest, so the rounding
        // can't unbalance the entry: 10.01 splits into 6.01 and 4.00. With one credit the third
        // leg is 0 and the loop below stops before it.
        const double first = parts == 2 ? std::round(amount * 60) / 100.0 : amount;
        const double legs[3][2] = {{amount, 0}, {0, first}, {0, amount - first}};
        for (int l = 0; l <= parts; ++l) {
            line.text(1, QByteArray("jl-") + QByteArray::number(++lineNo));
            line.text(2, id);
            // Each leg draws its account on its own, so an entry may touch the same account twice.
            line.text(3, b.accountIds[pick(rng)].toLatin1());
            line.real(4, legs[l][0]);
            line.real(5, legs[l][1]);
            // The base amount is whichever side of the leg is not 0.
            line.real(6, legs[l][0] > 0 ? legs[l][0] : legs[l][1]);
            line.run();
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    b.lines = lineNo;
}

// The framework may call a benchmark function several times while it looks for an iteration count,
// so the book is kept between calls. Building it happens before the timed loop of the caller and
// is not part of its result.
Book& theBook() {
    if (book) return *book;
    book = new Book;
    Platform::setDirectories(std::make_shared<BenchDirectories>(book->dir.path()));
    Platform::setClock(std::make_shared<BenchClock>());
    book->db = std::make_unique<AppDatabase>();
    book->gl = std::make_unique<GLRepository>(*book->db);
    book->accounts = std::make_unique<AccountsRepository>(*book->db);
    QElapsedTimer t;
    t.start();
    // Blocks until the book is complete, so b.lines is set and the tables are full before anyone
    // reads them.
    book->db->run([](Connection& c) { writeBook(c, *book); }).waitForFinished();
    std::fprintf(stderr, "book: %lld journal lines written in %lld ms\n", static_cast<long long>(book->lines),
                 static_cast<long long>(t.elapsed()));
    return *book;
}

// The plain aggregate: debit and credit totals of counted entries over the given accounts.
double plainBalance(sqlite3* db, const QStringList& ids) {
    // Drafts don't count. TOTAL gives 0.0 where SUM would give NULL, so accounts without lines
    // still yield a number.
    QByteArray sql = "SELECT TOTAL(jl.debit) - TOTAL(jl.credit) FROM journal_lines jl "
                     "JOIN journal_entries je ON je.id = jl.entry_id "
                     "WHERE je.status IN ('posted', 'voided') AND jl.account_id IN (";
    // Writes one placeholder per id, "?, ?, ?" for the three cash accounts; the loop below binds
    // them from index 1.
    for (qsizetype i = 0; i < ids.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    Statement s(db, sql.constData());
    for (qsizetype i = 0; i < ids.size(); ++i) s.text(int(i + 1), ids[i].toUtf8());
    // An aggregate without GROUP BY returns exactly one row, even when no line matches.
    check(sqlite3_step(s.stmt), db, SQLITE_ROW);
    return sqlite3_column_double(s.stmt, 0);
}

// Steps through one group per account and counts them. An account without counted lines has no row
// here.
int plainChart(sqlite3* db) {
    Statement s(db, "SELECT jl.account_id, TOTAL(jl.debit), TOTAL(jl.credit) FROM journal_lines jl "
                    "JOIN journal_entries je ON je.id = jl.entry_id "
                    "WHERE je.status IN ('posted', 'voided') GROUP BY jl.account_id");
    int rows = 0;
    while (sqlite3_step(s.stmt) == SQLITE_ROW) ++rows;
    return rows;
}

void BM_GetAccountBalance(benchmark::State& state) {
    Book& b = theBook();
    double balance = 0;
    for (auto _ : state) balance = b.gl->getAccountBalance(b.cashId).result();
    benchmark::DoNotOptimize(balance);
    state.counters["lines"] = double(b.lines);
}

void BM_PlainSqlBalance(benchmark::State& state) {
    Book& b = theBook();
    double balance = 0;
    for (auto _ : state)
        balance = b.db->run([&](Connection& c) { return plainBalance(c.handle(), b.cashTree); }).result();
    benchmark::DoNotOptimize(balance);
    // The same figure both ways, or the comparison means nothing.
    const double ours = b.gl->getAccountBalance(b.cashId).result();
    // Doubles summed in another order may differ in the last digits; half a cent lets that pass
    // and still catches a difference of one cent. The check stands after the loop and is not
    // timed.
    if (std::abs(ours - balance) > 0.005) state.SkipWithError("balances differ");
}

void BM_ChartWithBalances(benchmark::State& state) {
    Book& b = theBook();
    qsizetype rows = 0;
    for (auto _ : state) rows = b.accounts->getAllWithBalances(company, *b.gl).result().size();
    benchmark::DoNotOptimize(rows);
    state.counters["accounts"] = double(rows);
}

void BM_PlainSqlChart(benchmark::State& state) {
    Book& b = theBook();
    int rows = 0;
    for (auto _ : state) rows = b.db->run([](Connection& c) { return plainChart(c.handle()); }).result();
    benchmark::DoNotOptimize(rows);
    state.counters["accounts"] = rows;
}

// The calling thread mostly waits in result(), so its CPU time would say little; real time covers
// the whole wait.
BENCHMARK(BM_GetAccountBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChartWithBalances)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlChart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Returns before any benchmark has run, so there is no book to close yet.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Null when no benchmark ran, for example with a filter that matches none. The close is waited
    // for before the delete, which also removes the temporary folder.
    if (book) {
        book->db->close().waitForFinished();
        delete book;
    }
    return 0;
}
