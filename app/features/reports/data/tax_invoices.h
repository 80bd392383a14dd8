// The invoices of the tax report: those that collected tax (tax above 0) and count as issued
// ("sent", "partial", "paid"), newest invoice date first, of all time. Re-read after every
// write to invoices.
#pragma once

#include "core/database/database.h"

#include <QList>
#include <exception>
#include <functional>

namespace kesto {

class AppDatabase;
class Invoice;

Subscription watchTaxInvoices(AppDatabase& db, const QString& companyId, QObject* receiver,
                              std::function<void(const QList<Invoice>&)> onRows,
                              std::function<void(std::exception_ptr)> onError = {});

}  // namespace kesto
