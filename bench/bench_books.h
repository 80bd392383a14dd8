// A generated set of books for the benchmarks: companies, customers, suppliers, products,
// invoices with their lines, bills, expenses, bank accounts with movements and payments, every
// status present, written in one transaction through prepared statements. Row n of a table
// belongs to company n % companies, so a row's company follows from its number.
#pragma once

#include "bench_support.h"
#include "core/database/connection.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <sqlite3.h>

#include <cmath>
#include <random>
#include <string_view>

namespace kesto::bench {

// Fills a database with a repeatable set of shop records straight through the sqlite3 handle of a
// Connection. The caller gives the row counts in BookSize and the ids of the companies; writeBook
// then opens one transaction, goes table by table from companies to payments, and commits. Each
// table has its own Statement, prepared once and run once per row, and a failing prepare or step
// ends the process through check. One random generator with a fixed seed feeds the tables in turn,
// so a draw that is added, dropped or moved changes the values of the rows written after it.
struct BookSize {
    int invoices = 0, linesPerInvoice = 3, bills = 0, expenses = 0, products = 0, customers = 0;
    int suppliers = 0, banks = 0, bankTransactions = 0, payments = 0;
};

// Owns one prepared statement from construction to destruction. The bind methods return the
// statement itself, so a row can be written as one chain that ends in run().
struct Statement {
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* d, const char* sql) : db(d) { check(sqlite3_prepare_v2(d, sql, -1, &stmt, nullptr), d); }
    ~Statement() { sqlite3_finalize(stmt); }
    // The destructor finalizes stmt, so a copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& text(int i, const QByteArray& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy during the call. Most callers pass a
        // temporary QByteArray that is gone before run() steps the statement, so a plain pointer
        // would dangle.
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
        // An insert yields no rows, so a good step returns SQLITE_DONE; anything else aborts. The
        // reset makes the statement ready for new values but keeps the old bindings, so a
        // parameter that is not bound again carries the value of the row before.
        check(sqlite3_step(stmt), db, SQLITE_DONE);
        sqlite3_reset(stmt);
    }
};

inline QByteArray rowId(const char* prefix, int n) { return QByteArray(prefix) + QByteArray::number(n); }

// People's names as a shop's customers have them: first names and family names mixed.
inline QByteArray customerName(int n) {
    static const char* const first[] = {"Ayesha", "Bilal", "Fatima", "Hamza", "Zainab", "Omar", "Sana", "Usman",
                                        "Maryam", "Ali", "Hina", "Imran", "Nadia", "Tariq", "Sara", "Kamran"};
    static const char* const family[] = {"Khan", "Malik", "Qureshi", "Sheikh", "Butt", "Chaudhry", "Raza", "Siddiqui",
                                         "Mirza", "Abbasi", "Hussain", "Baig", "Javed", "Akhtar"};
    // The first name turns with each n and the family name after every 16, which gives 224 pairs
    // before they repeat; the number at the end keeps the names distinct. For n = 17 the indexes
    // are 1 and 1: "Bilal Malik 17".
    return QByteArray(first[n % 16]) + ' ' + family[(n / 16) % 14] + ' ' + QByteArray::number(n);
}

// Draws whole cents, both ends included, and divides last, so an amount has at most two decimals:
// 50 to 5000 gives 0.50 to 50.00.
inline double money(std::mt19937& rng, int lowCents, int highCents) {
    return std::uniform_int_distribution<int>(lowCents, highCents)(rng) / 100.0;
}

// Dates fall in the 731 days from `start`.
inline void writeBook(Connection& c, const QList<QByteArray>& companyIds, const BookSize& size, const QDate& start) {
    sqlite3* db = c.handle();
    // Used as a divisor below, so companyIds must hold at least one id.
    const int companies = int(companyIds.size());
    std::mt19937 rng(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto day = [&] { return start.addDays(pick(731)).toString(Qt::ISODate).toLatin1(); };
    // Picks a random row among `count` that belongs to the same company as row n, by the n %
    // companies rule. With 3 companies, 10 rows and n = 7, pick(3) may give 2, and 2 * 3 + 1 = 7,
    // a row of company 1 like n itself. The rows past the last full group (row 9 here) are not
    // picked. `count` must be at least `companies`, or pick gets 0 and its range is empty.
    auto ofCompany = [&](int n, int count) { return (pick(count / companies) * companies + n % companies) % count; };

    // SQLite does not nest BEGIN, so the connection must not be in a transaction already. A
    // failure later on aborts the process before COMMIT, and nothing of the book stays.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    Statement co(db, "INSERT INTO companies (id, name, created_at) VALUES (?, ?, '2024-01-01T00:00:00.000')");
    for (int k = 0; k < companies; ++k) co.text(1, companyIds[k]).text(2, "Bench Shop " + QByteArray::number(k)).run();
    Statement user(db, "INSERT INTO users (id, company_id, name, email, password_hash, created_at) "
                       "VALUES ('bench-user', ?, 'Owner', 'owner@bench.local', '-', '2024-01-01T00:00:00.000')");
    // The one user belongs to the first company, yet the invoices, bills, expenses and payments of
    // all companies name it in created_by.
    user.text(1, companyIds[0]).run();

    Statement customer(db, "INSERT INTO customers (id, company_id, name, email, created_at) VALUES (?, ?, ?, ?, '2024-01-01')");
    for (int n = 0; n < size.customers; ++n) {
        customer.text(1, rowId("cu-", n)).text(2, companyIds[n % companies]).text(3, customerName(n));
        customer.text(4, rowId("customer", n) + "@mail.test").run();
    }
    Statement supplier(db, "INSERT INTO suppliers (id, company_id, name, created_at) VALUES (?, ?, ?, '2024-01-01')");
    for (int n = 0; n < size.suppliers; ++n)
        supplier.text(1, rowId("su-", n)).text(2, companyIds[n % companies]).text(3, rowId("Supplier ", n)).run();

    Statement product(db, "INSERT INTO products (id, company_id, code, name, unit, type, cost_price, sale_price, "
                          "quantity_on_hand, is_inventory) VALUES (?, ?, ?, ?, 'unit', ?, ?, ?, ?, ?)");
    for (int n = 0; n < size.products; ++n) {
        // One product in ten is a service (n = 9, 19, 29 and so on); it gets type "service" and
        // is_inventory 0.
        const bool service = n % 10 == 9;
        product.text(1, rowId("pr-", n)).text(2, companyIds[n % companies]).text(3, rowId("P-", n));
        // The multiplication scatters the names, so that name order differs from id order: with
        // 100 products, n = 1 becomes "Product 19" and n = 2 "Product 38". The int product holds
        // up to n = 271181.
        product.text(4, rowId("Product ", (n * 7919) % size.products)).text(5, service ? "service" : "product");
        // Cost and sale price are separate draws, so a product may cost more than it sells for.
        product.real(6, money(rng, 50, 5000)).real(7, money(rng, 100, 9000)).real(8, pick(500));
        sqlite3_bind_int(product.stmt, 9, service ? 0 : 1);
        product.run();
    }

    // pick(10) chooses evenly among the entries, so the repeats are the weights: 10 % draft, 10 %
    // cancelled, 30 % sent, 20 % partial, 30 % paid.
    const char* invoiceStatus[] = {"draft", "cancelled", "sent", "sent", "sent", "partial", "partial", "paid", "paid", "paid"};
    Statement invoice(db, "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, "
                          "status, subtotal, discount_amount, delivery_charges, tax_amount, total, amount_paid, "
                          "currency, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'USD', "
                          "'bench-user', ?)");
    Statement line(db, "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, "
                       "unit_price, line_total) VALUES (?, ?, ?, 'acc-4000', 'item', ?, ?, ?)");
    int lineNo = 0;
    struct Line {
        int product;
        double qty, price;
    };
    // One buffer serves all invoices. The lines are drawn into it first because the invoice row
    // needs their subtotal, and they are inserted after the invoice they point to.
    std::vector<Line> lines(size_t(size.linesPerInvoice));
    for (int n = 0; n < size.invoices; ++n) {
        const QByteArray date = day();
        const char* status = invoiceStatus[pick(10)];
        double subtotal = 0;
        for (Line& l : lines) {
            // A product of -1 marks a line without one: about one line in eight, or all of them
            // when there are no products. The test on size.products also keeps ofCompany from
            // being called with a count of 0.
            l = {pick(8) == 0 || size.products == 0 ? -1 : ofCompany(n, size.products), double(1 + pick(20)),
                 money(rng, 100, 20000)};
            subtotal += l.qty * l.price;
        }
        // One invoice in four gets 5 % off, rounded to cents: a subtotal of 200 gives round(1000)
        // / 100 = 10.
        const double discount = pick(4) == 0 ? std::round(subtotal * 5) / 100 : 0;
        const double delivery = pick(5) == 0 ? 15 : 0;
        // Tax is 17 % of the discounted subtotal and leaves delivery out. With 200 less 10 it is
        // 32.30, and with 15 for delivery the total is 237.30.
        const double tax = std::round((subtotal - discount) * 17) / 100;
        const double total = subtotal - discount + delivery + tax;
        // A partial invoice has 40 % paid, 94.92 of 237.30. Draft, cancelled and sent ones have 0,
        // so amount_paid agrees with the status.
        const double paid = std::string_view(status) == "paid"      ? total
                            : std::string_view(status) == "partial" ? std::round(total * 40) / 100
                                                                    : 0;
        invoice.text(1, rowId("in-", n)).text(2, companyIds[n % companies]).text(3, rowId("INV-", n));
        // pick(10) stands first, so the draw is spent even when there are no customers.
        if (pick(10) == 0 || size.customers == 0)
            invoice.text(4, "");
        else
            invoice.text(4, rowId("cu-", ofCompany(n, size.customers)));
        invoice.text(5, date).text(6, date).text(7, status).real(8, subtotal).real(9, discount).real(10, delivery);
        invoice.real(11, tax).real(12, total).real(13, paid).text(14, date + "T10:00:00.000").run();
        for (const Line& l : lines) {
            // lineNo runs on across invoices, which keeps the line ids unique. Parameter 3 is
            // bound in both cases below, since a line without a product would otherwise keep the
            // one of the line before.
            line.text(1, rowId("il-", lineNo++)).text(2, rowId("in-", n));
            if (l.product < 0)
                line.null(3);
            else
                line.text(3, rowId("pr-", l.product));
            line.real(4, l.qty).real(5, l.price).real(6, l.qty * l.price).run();
        }
    }

    const char* billStatus[] = {"draft", "partial", "paid", "paid", "cancelled"};
    Statement bill(db, "INSERT INTO bills (id, company_id, bill_number, supplier_id, bill_date, due_date, status, "
                       "subtotal, tax_amount, total, amount_paid, currency, created_by, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'USD', 'bench-user', ?)");
    for (int n = 0; n < size.bills; ++n) {
        const QByteArray date = day();
        const char* status = billStatus[pick(5)];
        const double subtotal = money(rng, 1000, 500000), tax = std::round(subtotal * 10) / 100;
        // A paid bill covers subtotal and tax, while a partial one has half of the subtotal alone:
        // for 100 with 10 tax, 110 and 50.
        const double paid = std::string_view(status) == "paid"      ? subtotal + tax
                            : std::string_view(status) == "partial" ? std::round(subtotal * 50) / 100
                                                                    : 0;
        bill.text(1, rowId("bi-", n)).text(2, companyIds[n % companies]).text(3, rowId("BILL-", n));
        // The supplier of the bill's own company, when there are suppliers.
        bill.text(4, size.suppliers > 0 ? rowId("su-", (n % std::max(1, size.suppliers / companies)) * companies + n % companies)
                                        : QByteArray("supplier-1"));
        bill.text(5, date).text(6, date).text(7, status).real(8, subtotal).real(9, tax).real(10, subtotal + tax).real(11, paid);
        bill.text(12, date + "T10:00:00.000").run();
    }

    const char* expenseStatus[] = {"pending", "pending", "pending", "pending", "pending",
                                   "pending", "pending", "pending", "cancelled", "rejected"};
    Statement expense(db, "INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, "
                          "amount, tax_amount, status, created_by, created_at) "
                          "VALUES (?, ?, ?, 'acc-6010', 'cash', ?, ?, ?, ?, 'bench-user', ?)");
    for (int n = 0; n < size.expenses; ++n) {
        const QByteArray date = day();
        const double amount = money(rng, 100, 100000);
        expense.text(1, rowId("ex-", n)).text(2, companyIds[n % companies]).text(3, date).text(4, rowId("Expense ", n));
        // One expense in three carries 5 % tax, and 40.00 gives 2.00. The tax is stored beside the
        // amount, not added to it.
        expense.real(5, amount).real(6, pick(3) == 0 ? std::round(amount * 5) / 100 : 0).text(7, expenseStatus[pick(10)]);
        expense.text(8, date + "T10:00:00.000").run();
    }

    Statement bank(db, "INSERT INTO bank_accounts (id, company_id, account_id, bank_name, account_name, currency, "
                       "opening_balance, created_at) VALUES (?, ?, 'acc-1010', ?, 'Main', 'USD', ?, '2024-01-01')");
    for (int n = 0; n < size.banks; ++n)
        bank.text(1, rowId("ba-", n)).text(2, companyIds[n % companies]).text(3, rowId("Bank ", n)).real(4, money(rng, 0, 1000000)).run();
    Statement tx(db, "INSERT INTO bank_transactions (id, bank_account_id, transaction_date, description, debit, "
                     "credit, balance, created_at) VALUES (?, ?, ?, 'movement', ?, ?, 0, ?)");
    for (int n = 0; n < size.bankTransactions; ++n) {
        const QByteArray date = day();
        const double amount = money(rng, 100, 200000);
        const bool in = pick(2) == 0;
        // A movement fills either debit or credit and leaves 0 in the other. Movements need at
        // least one bank, as pick(size.banks) has an empty range for 0. The balance column is a
        // fixed 0, so it can't serve as a running balance.
        tx.text(1, rowId("bt-", n)).text(2, rowId("ba-", pick(size.banks))).text(3, date).real(4, in ? amount : 0);
        tx.real(5, in ? 0 : amount).text(6, date + "T10:00:00.000").run();
    }

    const char* methods[] = {"cash", "bank_transfer", "card", "mobile_wallet"};
    Statement payment(db, "INSERT INTO payments (id, company_id, payment_date, type, entity_id, entity_type, amount, "
                          "method, created_by, created_at) VALUES (?, ?, ?, ?, 'entity-1', 'customer', ?, ?, "
                          "'bench-user', ?)");
    for (int n = 0; n < size.payments; ++n) {
        const QByteArray date = day();
        payment.text(1, rowId("pa-", n)).text(2, companyIds[n % companies]).text(3, date);
        // About one payment in three is "made" and the others "received", but all name the same
        // entity and the entity type 'customer'.
        payment.text(4, pick(3) == 0 ? "made" : "received").real(5, money(rng, 100, 300000)).text(6, methods[pick(4)]);
        payment.text(7, date + "T10:00:00.000").run();
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

}  // namespace kesto::bench
