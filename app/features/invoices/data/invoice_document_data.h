// The stored rows an invoice document is made from, read in one job: the invoice, its
// customer and its lines, and the bank account it names when that still belongs to the company.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QList>
#include <optional>

namespace kesto {

struct InvoiceDocumentData {
    Invoice invoice;
    Customer customer;
    QList<InvoiceLine> lines;  // in storage order
    std::optional<BankAccount> bankAccount;

    // Fails with "Bad state: No element" when the invoice or its customer is missing.
    static QFuture<InvoiceDocumentData> load(AppDatabase& db, const QString& companyId, const QString& invoiceId);
};

}  // namespace kesto
