/*
 * Reads the taxed, issued invoices of one company into rows, either once on a given connection or
 * as a watch on the invoices table that runs the same read, so both give the same rows in the same
 * order.
 */
#include "features/reports/data/tax_invoices.h"

#include "core/database/app_database.h"
#include "core/database/query_row.h"

namespace kesto {

QList<TaxInvoiceRow> readTaxInvoices(Connection& c, const QString& companyId) {
    QList<TaxInvoiceRow> rows;
    TextPool dates;
    // An invoice whose tax_amount is null fails the "> 0" test and is left out. Invoices of the
    // same date come in no fixed order.
    c.forEachRow(QStringLiteral("SELECT id, invoice_number, invoice_date, tax_amount, subtotal, delivery_charges "
                                "FROM invoices WHERE company_id = ?1 AND tax_amount > 0 "
                                "AND status IN ('sent', 'partial', 'paid') ORDER BY invoice_date DESC"),
                 {SqlValue::text(companyId)}, [&](const QueryRow& r) {
                     // The indexes follow the SELECT list and the values follow the fields of
                     // TaxInvoiceRow, so a new column must be placed in both.
                     rows.append({r.text(0), r.text(1), dates(2, r.bytes(2)), r.number(3), r.number(4), r.number(5)});
                 });
    // The list lives for the run: no room left over from its growth.
    rows.squeeze();
    return rows;
}

Subscription watchTaxInvoices(AppDatabase& db, const QString& companyId, QObject* receiver,
                              std::function<void(const QList<TaxInvoiceRow>&)> onRows,
                              std::function<void(std::exception_ptr)> onError) {
    return db.watchQuery<QList<TaxInvoiceRow>>(
        {QStringLiteral("invoices")}, [companyId](Connection& c) { return readTaxInvoices(c, companyId); }, receiver,
        std::move(onRows), std::move(onError));
}

}  // namespace kesto
