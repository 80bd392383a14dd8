/*
 * Gathers the rows behind one invoice document in a single database job. The invoice is read first
 * because its customerId and bankAccountId lead to the other rows.
 */
#include "features/invoices/data/invoice_document_data.h"

#include "core/database/no_element_error.h"

namespace kesto {

QFuture<InvoiceDocumentData> InvoiceDocumentData::load(AppDatabase& db, const QString& companyId,
                                                       const QString& invoiceId) {
    // The ids are copied into the job, which may run after the caller's strings are gone; db is
    // held by reference and must outlive it.
    return db.run([&db, companyId, invoiceId](Connection& c) {
        const Invoice invoice = singleRow(Select(db.invoices()).where(db.invoices().id().equals(invoiceId)), c);
        const Customer customer =
            singleRow(Select(db.customers()).where(db.customers().id().equals(invoice.customerId())), c);
        // An invoice without lines is no error: the list is simply empty.
        const QList<InvoiceLine> lines = Select(db.invoiceLines()).where(db.invoiceLines().invoiceId().equals(invoiceId)).get(c);
        std::optional<BankAccount> bank;
        // A bank account that is gone, or is another company's, gives a document without bank details.
        if (invoice.bankAccountId() && !invoice.bankAccountId()->isEmpty())
            bank = Select(db.bankAccounts())
                       .where(db.bankAccounts().id().equals(*invoice.bankAccountId()) &&
                              db.bankAccounts().companyId().equals(companyId))
                       .first(c);
        return InvoiceDocumentData{invoice, customer, lines, bank};
    });
}

}  // namespace kesto
