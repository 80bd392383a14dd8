// One row in every synced table for business "biz-1" (plus a second business "biz-2" whose
// rows must never leave with biz-1's), written with plain SQL so the tests do not depend on
// the repositories.
#pragma once

#include <QStringList>

namespace kesto::testing {

// Fills SQL templates for one business: $C becomes the company id and $T a suffix on the row ids,
// so one set of rows can be seeded for several businesses. With "biz-2" and "-b", the invoice id
// becomes 'inv-1-b' and points at 'cust-1-b' and 'user-1-b'. A second business needs both
// arguments changed, otherwise the ids repeat. The caller runs the returned statements in list
// order, since parents come before the rows that name them. Rows that belong to no business come
// from a separate function, sharedSeedStatements.
inline QStringList seedStatements(const QString& company = "biz-1", const QString& tag = "") {
    // The figures agree with each other, so change them together: the invoice is 2 x 2450 = 4900
    // with 1000 paid by the payment row, the bill is 10 x 1980 = 19800, the two journal lines
    // balance at 4900, and the bank deposit moves 1000.5 to 1500.5. Invoice, bill and journal
    // lines, bank transactions and stock movements carry no company_id; they reach their business
    // only through the parent row they name. The NULLs, the empty password hash, the fractions,
    // and the quotes and line break in the account description give a sync awkward values to carry
    // through unchanged.
    QStringList s = {
        "INSERT INTO companies (id, name, owner_name, business_type, country, address, phone, email, tax_number, "
        "logo_path, base_currency, created_at) VALUES ('$C', 'Noor Store$T', 'Ayesha', 'Retail Shop', 'Pakistan', "
        "'12 Mall Road', '+92 300 1', 'noor@shop.pk', 'NTN-1', NULL, 'PKR', '2024-01-02T09:30:00.000')",
        "INSERT INTO users (id, company_id, name, email, password_hash, created_at) VALUES ('user-1$T', '$C', 'Ayesha', "
        "'noor@shop.pk', '', '2024-01-02T09:30:00.000')",
        "INSERT INTO accounts (id, company_id, code, name, type, parent_id, description, is_system, created_at) VALUES "
        "('acc-cash$T', '$C', '1000', 'Cash', 'asset', NULL, 'Till \"A\"\n', 1, '2024-01-02T09:30:00.000')",
        "INSERT INTO customers (id, company_id, name, email, phone, credit_limit, created_at) VALUES ('cust-1$T', '$C', "
        "'Bilal', 'bilal@x.pk', '+92 301', 5000, '2024-02-01T10:00:00.000')",
        "INSERT INTO suppliers (id, company_id, name, phone, payment_terms, created_at) VALUES ('sup-1$T', '$C', "
        "'Grain Co', '+92 42', 45, '2024-02-01T10:00:00.000')",
        "INSERT INTO tax_rates (id, company_id, name, rate, type, tax_account_id) VALUES ('tax-1$T', '$C', 'GST', 17, "
        "'percentage', NULL)",
        "INSERT INTO bank_accounts (id, company_id, account_id, bank_id, bank_name, manual_bank_name, account_name, "
        "account_number, currency, opening_balance, daily_receive_limit, daily_send_limit, created_at) VALUES "
        "('bank-1$T', '$C', 'acc-cash$T', 'hbl', 'Bank', NULL, 'Main', '0012', 'PKR', 1000.5, 0, 250, "
        "'2024-02-01T10:00:00.000')",
        "INSERT INTO products (id, company_id, code, name, unit, sale_price, cost_price, quantity_on_hand, "
        "reorder_level, tax_rate_id) VALUES ('prod-1$T', '$C', 'RICE', 'Rice 5 kg', 'bag', 2450, 1980, 12, 3, NULL)",
        "INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, subtotal, "
        "tax_amount, total, amount_paid, currency, notes, created_by, created_at) VALUES ('inv-1$T', '$C', "
        "'INV-2024-0001', 'cust-1$T', '2024-05-01', '2024-05-16', 'partial', 4900, 0, 4900, 1000, 'PKR', 'Half now', "
        "'user-1$T', '2024-05-01T14:15:16.789')",
        "INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, unit_price, "
        "line_total) VALUES ('line-1$T', 'inv-1$T', 'prod-1$T', 'acc-cash$T', 'Rice 5 kg', 2, 2450, 4900)",
        "INSERT INTO bills (id, company_id, bill_number, supplier_id, bill_date, due_date, total, subtotal, currency, "
        "created_by, created_at) VALUES ('bill-1$T', '$C', 'BILL-2024-0001', 'sup-1$T', '2024-04-20', '2024-05-20', "
        "19800, 19800, 'PKR', 'user-1$T', '2024-04-20T09:00:00.000')",
        "INSERT INTO bill_lines (id, bill_id, product_id, account_id, description, quantity, unit_price, line_total) "
        "VALUES ('bline-1$T', 'bill-1$T', 'prod-1$T', 'acc-cash$T', 'Rice', 10, 1980, 19800)",
        "INSERT INTO payments (id, company_id, payment_date, type, entity_id, entity_type, invoice_id, amount, method, "
        "reference, created_by, created_at) VALUES ('pay-1$T', '$C', '2024-05-01', 'received', 'cust-1$T', "
        "'customer', 'inv-1$T', 1000, 'cash', NULL, 'user-1$T', '2024-05-01T14:20:00.000')",
        "INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, amount, created_by, "
        "created_at) VALUES ('exp-1$T', '$C', '2024-05-03', 'acc-cash$T', 'cash', 'Rent', 45000, 'user-1$T', "
        "'2024-05-03T18:00:00.000')",
        "INSERT INTO journal_entries (id, company_id, entry_date, ref_number, description, status, source, source_id, "
        "currency, created_by, created_at, posted_at) VALUES ('je-1$T', '$C', '2024-05-01', 'JE-2024-0001', "
        "'Invoice INV-2024-0001', 'posted', 'invoice', 'inv-1$T', 'PKR', 'user-1$T', '2024-05-01T14:15:16.789', "
        "'2024-05-01T14:15:17.000')",
        "INSERT INTO journal_lines (id, entry_id, account_id, description, debit, credit, currency, base_amount) VALUES "
        "('jl-1$T', 'je-1$T', 'acc-cash$T', NULL, 4900, 0, 'PKR', 4900)",
        "INSERT INTO journal_lines (id, entry_id, account_id, description, debit, credit, currency, base_amount) VALUES "
        "('jl-1s$T', 'je-1$T', 'acc-cash$T', 'Sales', 0, 4900, 'PKR', 4900)",
        "INSERT INTO bank_transactions (id, bank_account_id, transaction_date, description, debit, credit, balance, "
        "created_at) VALUES ('btx-1$T', 'bank-1$T', '2024-05-02', 'Deposit', 500, 0, 1500.5, "
        "'2024-05-02T11:00:00.000')",
        "INSERT INTO stock_movements (id, product_id, movement_date, type, quantity, unit_cost, reference_type, "
        "reference_id, created_at) VALUES ('mov-1$T', 'prod-1$T', '2024-05-01', 'out', 3, 2.5, 'invoice', 'inv-1$T', "
        "'2024-05-01T14:15:16.789')",
        "INSERT INTO app_notifications (id, company_id, title, message, type, related_id, is_read, created_at) VALUES "
        "('note-1$T', '$C', 'Overdue', 'INV-2024-0001 is overdue', 'invoice_overdue', 'inv-1$T', 0, "
        "'2024-05-20T09:00:00.000')",
    };
    // QString::replace edits the string in place and returns it, so the loop needs a reference; a
    // copy would leave the placeholders in the list. The company goes in first, so a "$T" inside
    // the company id would be filled as well. With the default empty tag the placeholder just
    // vanishes: 'cust-1$T' becomes 'cust-1'. Values go in as plain text without SQL escaping, so
    // neither argument may contain a single quote.
    for (QString& line : s) line.replace("$C", company).replace("$T", tag);
    // Document numbers such as INV-2024-0001 carry no tag, so two seeded businesses share them and
    // differ in their ids and company.
    return s;
}

// The rows no business owns (sent with every business).
inline QStringList sharedSeedStatements() {
    // These ids are fixed and hold no placeholders, so the list is meant to run once per database,
    // however many businesses are seeded beside it. The rate row reads as 1 USD = 278.5 PKR.
    return {
        "INSERT INTO currencies (id, code, name, symbol, is_base) VALUES ('PKR', 'PKR', 'Pakistani Rupee', 'Rs', 1)",
        "INSERT INTO exchange_rates (id, from_currency, to_currency, rate, effective_date, created_at) VALUES "
        "('fx-1', 'USD', 'PKR', 278.5, '2024-05-01', '2024-05-01T08:00:00.000')",
    };
}

}  // namespace kesto::testing
