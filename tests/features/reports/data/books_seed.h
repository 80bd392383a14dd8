// Writes documents of small businesses straight into a real database file, column by column,
// so that the reports can be checked without the posting code.
#pragma once

#include "core/database/app_database.h"

#include <QString>
#include <QUuid>

namespace kesto::testing {

// Seeded rows belong to the first company unless a test names the second, whose rows are there to
// be left out of the first one's figures.
inline const QString shopId = QStringLiteral("company-shop");
inline const QString otherId = QStringLiteral("company-other");

// A random UUID, so rows seeded side by side do not collide on their id. A test cannot predict it
// and has to keep the returned id to refer to the row again.
inline QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Amounts are stored exactly as given and nothing derives the total, so a test passes figures that
// agree, such as 100 - 40 + 5 + 17 = 82. Designated initialisers must follow the declaration order
// of the fields, here and in the other seed structs, so moving a field breaks callers.
struct SeedInvoice {
    QString date = QStringLiteral("2026-03-10");
    QString status = QStringLiteral("sent");
    double subtotal = 0, discount = 0, delivery = 0, tax = 0, total = 0, paid = 0;
    // Left out, it stays a null string and still goes through SqlValue::text, unlike the product
    // id in invoiceLine, which becomes an explicit SQL NULL.
    QString customerId = {};
    QString number = QStringLiteral("INV-2026-0001");
    QString companyId = shopId;
    // Evaluated anew for each struct that is built, but a copied struct keeps the id of its
    // source.
    QString id = newId();
};
// There is no field for id, number or supplier: bill() makes a fresh id and writes the same number
// and supplier each time.
struct SeedBill {
    QString date = QStringLiteral("2026-03-10");
    QString status = QStringLiteral("draft");
    double subtotal = 0, tax = 0, total = 0, paid = 0;
    QString companyId = shopId;
};
// The account and the payment source are constants in expense(), so a test cannot tell seeded
// expenses apart by them.
struct SeedExpense {
    QString date = QStringLiteral("2026-03-10");
    QString status = QStringLiteral("pending");
    double amount = 0, tax = 0;
    QString description = QStringLiteral("Rent");
    QString companyId = shopId;
};
// The quantity is the stock on hand as stored. Selling the product through invoiceLine does not
// lower it.
struct SeedProduct {
    QString name;
    double quantity = 0, cost = 0;
    bool inventory = true;
    QString code = QStringLiteral("P-1");
    QString type = QStringLiteral("product");
    QString companyId = shopId;
    QString id = newId();
};
// Inserting a payment does not touch amount_paid of an invoice or bill, so a test that needs both
// to agree seeds both, for example 600 received and an invoice with paid = 600.
struct SeedPayment {
    QString date;
    QString type;  // "received" or "made"
    double amount = 0;
    QString method = QStringLiteral("cash");
    QString companyId = shopId;
};

// Every write goes through one Connection inside a job.
class BooksSeed {
public:
    // Keeps a reference, so the seeder must not outlive the job that was handed the connection.
    explicit BooksSeed(Connection& c) : m_c(c) {}

    // The one date also fills due_date and created_at. The returned id is what invoiceLine needs
    // to attach lines.
    QString invoice(const SeedInvoice& i) {
        m_c.execute(QStringLiteral("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, "
                                   "due_date, status, subtotal, discount_amount, delivery_charges, tax_amount, total, "
                                   "amount_paid, currency, created_by, created_at) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'USD', 'user-1', ?)"),
                    {t(i.id), t(i.companyId), t(i.number), t(i.customerId), t(i.date), t(i.date), t(i.status),
                     r(i.subtotal), r(i.discount), r(i.delivery), r(i.tax), r(i.total), r(i.paid), t(i.date)});
        return i.id;
    }
    void bill(const SeedBill& b) {
        m_c.execute(QStringLiteral("INSERT INTO bills (id, company_id, bill_number, supplier_id, bill_date, due_date, "
                                   "status, subtotal, tax_amount, total, amount_paid, currency, created_by, created_at) "
                                   "VALUES (?, ?, 'BILL-2026-0001', 'supplier-1', ?, ?, ?, ?, ?, ?, ?, 'USD', 'user-1', ?)"),
                    {t(newId()), t(b.companyId), t(b.date), t(b.date), t(b.status), r(b.subtotal), r(b.tax),
                     r(b.total), r(b.paid), t(b.date)});
    }
    void expense(const SeedExpense& e) {
        m_c.execute(QStringLiteral("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, "
                                   "description, amount, tax_amount, status, created_by, created_at) "
                                   "VALUES (?, ?, ?, 'acc-5100', 'cash', ?, ?, ?, ?, 'user-1', ?)"),
                    {t(newId()), t(e.companyId), t(e.date), t(e.description), r(e.amount), r(e.tax), t(e.status),
                     t(e.date)});
    }
    // Later transactions leave opening_balance alone. The balance follows from opening plus debits
    // minus credits: 5000 with a credit of 1250.5 gives 3749.5.
    QString bankAccount(const QString& bankName, double opening, const QString& companyId = shopId) {
        const QString id = newId();
        m_c.execute(QStringLiteral("INSERT INTO bank_accounts (id, company_id, account_id, bank_name, account_name, "
                                   "currency, opening_balance, created_at) "
                                   "VALUES (?, ?, 'acc-1010', ?, 'Main', 'USD', ?, '2026-01-01')"),
                    {t(id), t(companyId), t(bankName), r(opening)});
        return id;
    }
    // The balance column is written as 0 whatever the amounts, so a running balance cannot be read
    // back from these rows.
    void bankTransaction(const QString& bankAccountId, const QString& date, double debit, double credit) {
        m_c.execute(QStringLiteral("INSERT INTO bank_transactions (id, bank_account_id, transaction_date, description, "
                                   "debit, credit, balance, created_at) VALUES (?, ?, ?, 'movement', ?, ?, 0, ?)"),
                    {t(newId()), t(bankAccountId), t(date), r(debit), r(credit), t(date)});
    }
    QString product(const SeedProduct& p) {
        m_c.execute(QStringLiteral("INSERT INTO products (id, company_id, code, name, type, cost_price, "
                                   "quantity_on_hand, is_inventory) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {t(p.id), t(p.companyId), t(p.code), t(p.name), t(p.type), r(p.cost), r(p.quantity),
                     SqlValue::boolean(p.inventory)});
        return p.id;
    }
    void deleteProduct(const QString& id) {
        m_c.execute(QStringLiteral("DELETE FROM products WHERE id = ?"), {t(id)});
    }
    QString customer(const QString& name, const QString& companyId = shopId) {
        const QString id = newId();
        m_c.execute(QStringLiteral("INSERT INTO customers (id, company_id, name, created_at) VALUES (?, ?, ?, '2026-01-01')"),
                    {t(id), t(companyId), t(name)});
        return id;
    }
    // The line total is not worked out from quantity and price, and the invoice's own subtotal is
    // not updated. A caller keeps them in step, as with 200, 6 and 1200 on an invoice with
    // subtotal 1200.
    void invoiceLine(const QString& invoiceId, const QString& productId, double quantity, double unitPrice,
                     double lineTotal) {
        // A null product id makes a line without a product. An empty but non-null string does not
        // count as null and would be stored as text.
        m_c.execute(QStringLiteral("INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, "
                                   "quantity, unit_price, line_total) VALUES (?, ?, ?, 'acc-4000', 'item', ?, ?, ?)"),
                    {t(newId()), t(invoiceId), productId.isNull() ? SqlValue::null(ValueType::Text) : t(productId),
                     r(quantity), r(unitPrice), r(lineTotal)});
    }
    void payment(const SeedPayment& p) {
        m_c.execute(QStringLiteral("INSERT INTO payments (id, company_id, payment_date, type, entity_id, entity_type, "
                                   "amount, method, created_by, created_at) "
                                   "VALUES (?, ?, ?, ?, 'entity-1', 'customer', ?, ?, 'user-1', ?)"),
                    {t(newId()), t(p.companyId), t(p.date), t(p.type), r(p.amount), t(p.method), t(p.date)});
    }

private:
    // These wrappers keep the value lists short enough to compare with the question marks, which
    // they must match in number and order.
    static SqlValue t(const QString& s) { return SqlValue::text(s); }
    static SqlValue r(double v) { return SqlValue::real(v); }
    Connection& m_c;
};

}  // namespace kesto::testing
