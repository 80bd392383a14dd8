// The financial statements over a generated file of three businesses, each beside one
// hand-written SQL query that computes the same figures on the same file in the same run,
// and the dashboard summary after 1,000 separate expense inserts.
//
// The file: 100,000 invoices with 300,000 lines, 30,000 bills, 50,000 expenses, 10,000
// products, 500 bank accounts with 500,000 transactions and 100,000 payments, spread over
// three companies and two years (2024 and 2025), every status present. Written once per run
// in one transaction through prepared statements. The statements are asked for the first
// company; the other two only add rows that must be filtered out.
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

namespace {

constexpr int companies = 3;
constexpr int invoiceCount = 100'000, linesPerInvoice = 3, billCount = 30'000, expenseCount = 50'000;
constexpr int productCount = 10'000, customerCount = 3'000, bankCount = 500, bankTxCount = 500'000;
constexpr int paymentCount = 100'000;

const QByteArray companyIds[companies] = {"bench-co-0", "bench-co-1", "bench-co-2"};
const QString company = QStringLiteral("bench-co-0");
const QString asOf = QStringLiteral("2025-06-30");
const QString rangeFrom = QStringLiteral("2025-01-01"), rangeTo = QStringLiteral("2025-06-30");
// "Today" for the month-to-date summary: inside the generated years.
const QDateTime today(QDate(2025, 12, 20), QTime(12, 0));

class BenchClock : public Clock {
public:
    QDateTime now() const override { return today; }
};

struct Book {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<ReportsRepository> reports;
};

Book* book = nullptr;

struct Statement {
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* d, const char* sql) : db(d) { check(sqlite3_prepare_v2(d, sql, -1, &stmt, nullptr), d); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement& text(int i, const QByteArray& v) {
        sqlite3_bind_text(stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& real(int i, double v) {
        sqlite3_bind_double(stmt, i, v);
        return *this;
    }
    Statement& null(int i) {
        sqlite3_bind_null(stmt, i);
        return *this;
    }
    void run() {
        check(sqlite3_step(stmt), db, SQLITE_DONE);
        sqlite3_reset(stmt);
    }
};

QByteArray id(const char* prefix, int n) { return QByteArray(prefix) + QByteArray::number(n); }

double money(std::mt19937& rng, int lowCents, int highCents) {
    return std::uniform_int_distribution<int>(lowCents, highCents)(rng) / 100.0;
}

void writeBook(Connection& c) {
    sqlite3* db = c.handle();
    std::mt19937 rng(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const QDate start(2024, 1, 1);
    auto day = [&] { return start.addDays(pick(731)).toString(Qt::ISODate).toLatin1(); };
    // Rows of company k are the numbers n with n % 3 == k, so a row's company follows from it.
    auto ofCompany = [&](int n, int count) { return (pick(count / companies) * companies + n % companies) % count; };

    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    Statement co(db, "INSERT INTO companies (id, name, created_at) VALUES (?, ?, '2024-01-01T00:00:00.000')");
    for (int k = 0; k < companies; ++k) co.text(1, companyIds[k]).text(2, "Bench Shop " + QByteArray::number(k)).run();

    Statement customer(db, "INSERT INTO customers (id, company_id, name, created_at) VALUES (?, ?, ?, '2024-01-01')");
    for (int n = 0; n < customerCount; ++n)
        customer.text(1, id("cu-", n)).text(2, companyIds[n % companies]).text(3, id("Customer ", n)).run();

    Statement product(db, "INSERT INTO products (id, company_id, code, name, unit, type, cost_price, sale_price, "
                          "quantity_on_hand, is_inventory) VALUES (?, ?, ?, ?, 'unit', ?, ?, ?, ?, ?)");
    for (int n = 0; n < productCount; ++n) {
        const bool service = n % 10 == 9;
        product.text(1, id("pr-", n)).text(2, companyIds[n % companies]).text(3, id("P-", n));
        product.text(4, id("Product ", (n * 7919) % productCount)).text(5, service ? "service" : "product");
        product.real(6, money(rng, 50, 5000)).real(7, money(rng, 100, 9000)).real(8, pick(500));
        sqlite3_bind_int(product.stmt, 9, service ? 0 : 1);
        product.run();
    }

    const char* invoiceStatus[] = {"draft", "cancelled", "sent", "sent", "sent", "partial", "partial", "paid", "paid", "paid"};
    Statement invoice(db, "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, "
                          "status, subtotal, discount_amount, delivery_charges, tax_amount, total, amount_paid, "
                          "currency, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'USD', "
                          "'bench-user', ?)");
    Statement line(db, "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, "
                       "unit_price, line_total) VALUES (?, ?, ?, 'acc-4000', 'item', ?, ?, ?)");
    int lineNo = 0;
    for (int n = 0; n < invoiceCount; ++n) {
        const QByteArray date = day();
        const char* status = invoiceStatus[pick(10)];
        double subtotal = 0;
        struct L {
            int product;
            double qty, price;
        } lines[linesPerInvoice];
        for (L& l : lines) {
            l = {pick(8) == 0 ? -1 : ofCompany(n, productCount), double(1 + pick(20)), money(rng, 100, 20000)};
            subtotal += l.qty * l.price;
        }
        const double discount = pick(4) == 0 ? std::round(subtotal * 5) / 100 : 0;
        const double delivery = pick(5) == 0 ? 15 : 0;
        const double tax = std::round((subtotal - discount) * 17) / 100;
        const double total = subtotal - discount + delivery + tax;
        const double paid = std::string_view(status) == "paid" ? total
                            : std::string_view(status) == "partial" ? std::round(total * 40) / 100
                                                                     : 0;
        invoice.text(1, id("in-", n)).text(2, companyIds[n % companies]).text(3, id("INV-", n));
        if (pick(10) == 0)
            invoice.text(4, "");
        else
            invoice.text(4, id("cu-", ofCompany(n, customerCount)));
        invoice.text(5, date).text(6, date).text(7, status).real(8, subtotal).real(9, discount).real(10, delivery);
        invoice.real(11, tax).real(12, total).real(13, paid).text(14, date + "T10:00:00.000").run();
        for (const L& l : lines) {
            line.text(1, id("il-", lineNo++)).text(2, id("in-", n));
            if (l.product < 0)
                line.null(3);
            else
                line.text(3, id("pr-", l.product));
            line.real(4, l.qty).real(5, l.price).real(6, l.qty * l.price).run();
        }
    }

    const char* billStatus[] = {"draft", "partial", "paid", "paid", "cancelled"};
    Statement bill(db, "INSERT INTO bills (id, company_id, bill_number, supplier_id, bill_date, due_date, status, "
                       "subtotal, tax_amount, total, amount_paid, currency, created_by, created_at) "
                       "VALUES (?, ?, ?, 'supplier-1', ?, ?, ?, ?, ?, ?, ?, 'USD', 'bench-user', ?)");
    for (int n = 0; n < billCount; ++n) {
        const QByteArray date = day();
        const char* status = billStatus[pick(5)];
        const double subtotal = money(rng, 1000, 500000), tax = std::round(subtotal * 10) / 100;
        const double paid = std::string_view(status) == "paid" ? subtotal + tax
                            : std::string_view(status) == "partial" ? std::round(subtotal * 50) / 100
                                                                     : 0;
        bill.text(1, id("bi-", n)).text(2, companyIds[n % companies]).text(3, id("BILL-", n)).text(4, date);
        bill.text(5, date).text(6, status).real(7, subtotal).real(8, tax).real(9, subtotal + tax).real(10, paid);
        bill.text(11, date + "T10:00:00.000").run();
    }

    const char* expenseStatus[] = {"pending", "pending", "pending", "pending", "pending",
                                   "pending", "pending", "pending", "cancelled", "rejected"};
    Statement expense(db, "INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, "
                          "amount, tax_amount, status, created_by, created_at) "
                          "VALUES (?, ?, ?, 'acc-6010', 'cash', ?, ?, ?, ?, 'bench-user', ?)");
    for (int n = 0; n < expenseCount; ++n) {
        const QByteArray date = day();
        const double amount = money(rng, 100, 100000);
        expense.text(1, id("ex-", n)).text(2, companyIds[n % companies]).text(3, date).text(4, id("Expense ", n));
        expense.real(5, amount).real(6, pick(3) == 0 ? std::round(amount * 5) / 100 : 0).text(7, expenseStatus[pick(10)]);
        expense.text(8, date + "T10:00:00.000").run();
    }

    Statement bank(db, "INSERT INTO bank_accounts (id, company_id, account_id, bank_name, account_name, currency, "
                       "opening_balance, created_at) VALUES (?, ?, 'acc-1010', ?, 'Main', 'USD', ?, '2024-01-01')");
    for (int n = 0; n < bankCount; ++n)
        bank.text(1, id("ba-", n)).text(2, companyIds[n % companies]).text(3, id("Bank ", n)).real(4, money(rng, 0, 1000000)).run();
    Statement tx(db, "INSERT INTO bank_transactions (id, bank_account_id, transaction_date, description, debit, "
                     "credit, balance, created_at) VALUES (?, ?, ?, 'movement', ?, ?, 0, ?)");
    for (int n = 0; n < bankTxCount; ++n) {
        const QByteArray date = day();
        const double amount = money(rng, 100, 200000);
        const bool in = pick(2) == 0;
        tx.text(1, id("bt-", n)).text(2, id("ba-", pick(bankCount))).text(3, date).real(4, in ? amount : 0);
        tx.real(5, in ? 0 : amount).text(6, date + "T10:00:00.000").run();
    }

    const char* methods[] = {"cash", "bank_transfer", "card", "mobile_wallet"};
    Statement payment(db, "INSERT INTO payments (id, company_id, payment_date, type, entity_id, entity_type, amount, "
                          "method, created_by, created_at) VALUES (?, ?, ?, ?, 'entity-1', 'customer', ?, ?, "
                          "'bench-user', ?)");
    for (int n = 0; n < paymentCount; ++n) {
        const QByteArray date = day();
        payment.text(1, id("pa-", n)).text(2, companyIds[n % companies]).text(3, date);
        payment.text(4, pick(3) == 0 ? "made" : "received").real(5, money(rng, 100, 300000)).text(6, methods[pick(4)]);
        payment.text(7, date + "T10:00:00.000").run();
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

Book& theBook() {
    if (book) return *book;
    book = new Book;
    // KESTO_BENCH_DIR keeps the generated file there, to look at its query plans with sqlite3.
    const QString folder = qEnvironmentVariableIsSet("KESTO_BENCH_DIR") ? qEnvironmentVariable("KESTO_BENCH_DIR")
                                                                         : book->dir.path();
    QFile::remove(folder + QStringLiteral("/mardel_db.sqlite"));
    Platform::setDirectories(std::make_shared<BenchDirectories>(folder));
    Platform::setClock(std::make_shared<BenchClock>());
    book->db = std::make_unique<AppDatabase>();
    book->reports = std::make_unique<ReportsRepository>(*book->db);
    QElapsedTimer t;
    t.start();
    book->db->run([](Connection& c) { writeBook(c); }).waitForFinished();
    std::fprintf(stderr, "book: three companies written in %lld ms\n", static_cast<long long>(t.elapsed()));
    return *book;
}

// ---- the hand-written queries --------------------------------------------------------------------

// Runs one statement with the company as ?1 and the dates as ?2 (and ?3); calls onRow per row.
template <typename OnRow>
void query(sqlite3* db, const char* sql, const QStringList& dates, OnRow onRow) {
    Statement s(db, sql);
    s.text(1, company.toUtf8());
    for (qsizetype i = 0; i < dates.size(); ++i) s.text(int(i + 2), dates[i].toUtf8());
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) onRow(s.stmt);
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
    for (auto _ : state) r = b.reports->getTrialBalance(company, asOf).result();
    state.counters["lines"] = double(r.lines.size());
}

void BM_PlainSqlTrialBalance(benchmark::State& state) {
    Book& b = theBook();
    double debit = 0, credit = 0;
    for (auto _ : state) {
        debit = credit = 0;
        b.db->run([&](Connection& c) {
               query(c.handle(), trialBalanceSql, {asOf}, [&](sqlite3_stmt* s) {
                   debit += sqlite3_column_double(s, 0);
                   credit += sqlite3_column_double(s, 1);
               });
           }).waitForFinished();
    }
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
    if (!same(r.totalIncome, income) || !same(r.totalExpenses, expenses)) state.SkipWithError("profits differ");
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
    for (auto _ : state)
        r = b.db->run([&cpu](Connection& c) {
                 ThreadCpu job(cpu);
                 return ReportsRepository::getInventoryReport(c, company, rangeFrom, rangeTo);
             }).result();
    state.counters["products"] = double(r.products.size());
    state.counters["job_cpu_ms"] = cpu / double(state.iterations());
}

void BM_PlainSqlInventoryReport(benchmark::State& state) {
    Book& b = theBook();
    qint64 rows = 0, touched = 0;
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        rows = 0;
        total = 0;
        b.db->run([&](Connection& c) {
               ThreadCpu job(cpu);
               query(c.handle(), inventorySql, {rangeFrom, rangeTo}, [&](sqlite3_stmt* s) {
                   // Every value the report shows is read: the four texts and the three numbers.
                   ++rows;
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
    qint64 reportRows = 0;
    for (const ProductSalesReport& p : r.products) reportRows += p.sales.size();
    if (reportRows != rows || !same(r.totalSales, total)) state.SkipWithError("inventory reports differ");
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
                   balances.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                   sqlite3_column_double(s, 1));
               });
           }).waitForFinished();
    plainBankListMs = perIterationMs(state, t);
    for (const BankAccountWithBalance& a : BankingRepository(*b.db).getAllWithBalance(company).result())
        if (!same(a.balance, balances.value(a.account.id(), -1e300))) state.SkipWithError("bank balances differ");
    state.counters["accounts"] = double(balances.size());
}

// ---- dashboard summary -----------------------------------------------------------------------------

// 1,000 separate expense inserts, each its own job, while the summary watches: how many times
// it recomputed, and how long until it showed the last insert.
void BM_DashboardAfter1000ExpenseInserts(benchmark::State& state) {
    Book& b = theBook();
    constexpr int inserts = 1000;
    constexpr double amount = 1.25;
    int round = 0;
    QTimer wake;  // so that waiting for events never blocks for good
    wake.start(100);
    for (auto _ : state) {
        QObject receiver;
        int values = 0;
        std::optional<ProfitLossReport> last;
        Subscription watch = watchDashboardSummary(*b.db, company, &receiver, [&](const ProfitLossReport& r) {
            ++values;
            last = r;
        });
        while (values == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double before = last->totalExpenses;
        const int first = values;

        QElapsedTimer t;
        t.start();
        QFuture<void> lastInsert;
        for (int i = 0; i < inserts; ++i) {
            const QString expenseId = QStringLiteral("bench-ex-%1-%2").arg(round).arg(i);
            // Each insert is a job of its own and is queued without waiting, like a burst of saves.
            lastInsert = b.db->run([expenseId, amount](Connection& c) {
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
        const double target = before + inserts * amount;
        qint64 insertsDone = -1;
        while (!(last && std::abs(last->totalExpenses - target) < 0.001)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (insertsDone < 0 && lastInsert.isFinished()) insertsDone = t.nsecsElapsed();
            if (t.elapsed() > 120'000) {
                state.SkipWithError("the summary never showed the last insert");
                break;
            }
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        state.counters["recomputations"] = values - first;
        state.counters["ms_to_final"] = ms;
        // Most of the wait is the 1,000 commits themselves; this is what the summary adds.
        if (insertsDone < 0) insertsDone = t.nsecsElapsed();
        state.counters["ms_after_last_insert"] = ms - double(insertsDone) / 1e6;
        ++round;
    }
}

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
BENCHMARK(BM_DashboardAfter1000ExpenseInserts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bankListMs > 0 && plainBankListMs > 0)
        std::printf("bank list with balances: %.2f ms; one GROUP BY on the same file: %.2f ms (%.2fx)\n", bankListMs,
                    plainBankListMs, bankListMs / plainBankListMs);
    if (book) {
        book->db->close().waitForFinished();
        delete book;
    }
    return 0;
}
