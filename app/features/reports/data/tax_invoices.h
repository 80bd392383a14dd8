// The invoices of the tax report: those that collected tax (tax above 0) and count as issued
// ("sent", "partial", "paid"), newest invoice date first, of all time, with only what the
// report shows of each. Re-read after every write to invoices.
#pragma once

#include "core/database/database.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>

namespace kesto {

class AppDatabase;

struct TaxInvoiceRow {
    QString id;
    QString invoiceNumber;
    QString invoiceDate;
    double taxAmount = 0.0;
    double subtotal = 0.0;
    double deliveryCharges = 0.0;
    bool operator==(const TaxInvoiceRow&) const = default;
};

}  // namespace kesto

// Texts and numbers only: a list of them grows and shrinks by moving bytes.
Q_DECLARE_TYPEINFO(kesto::TaxInvoiceRow, Q_RELOCATABLE_TYPE);

namespace kesto {

QList<TaxInvoiceRow> readTaxInvoices(Connection& c, const QString& companyId);

Subscription watchTaxInvoices(AppDatabase& db, const QString& companyId, QObject* receiver,
                              std::function<void(const QList<TaxInvoiceRow>&)> onRows,
                              std::function<void(std::exception_ptr)> onError = {});

}  // namespace kesto
