#include "features/reports/data/tax_invoices.h"

#include "core/database/app_database.h"

namespace kesto {

Subscription watchTaxInvoices(AppDatabase& db, const QString& companyId, QObject* receiver,
                              std::function<void(const QList<Invoice>&)> onRows,
                              std::function<void(std::exception_ptr)> onError) {
    const auto& iv = db.invoices();
    const Expression issued = iv.status().isIn(QList<QString>{QStringLiteral("sent"), QStringLiteral("partial"),
                                                              QStringLiteral("paid")});
    return db.watch(Select(iv)
                        .where(iv.companyId().equals(companyId) && iv.taxAmount().isBiggerThanValue(0.0) && issued)
                        .orderBy({iv.invoiceDate().desc()}),
                    receiver, std::move(onRows), std::move(onError));
}

}  // namespace kesto
