/*
 * Writes a company's invoice prefix, bill prefix and footer note in a single update, and throws
 * unless exactly one company row was changed.
 */
#include "features/invoices/data/invoice_settings.h"

#include "core/database/app_database.h"
#include "core/utils/app_exception.h"

namespace kesto {

QFuture<void> InvoiceSettings::save(AppDatabase& db, const QString& companyId, const QString& invoicePrefix,
                                    const QString& billPrefix, const QString& footerNote) {
    // The texts are captured by value because the work can run after save has returned; db is only
    // referenced, so it must outlive that work.
    return db.run([&db, companyId, invoicePrefix, billPrefix, footerNote](Connection& c) {
        const int changed = c.update(db.companies(),
                                     CompaniesCompanion{.invoicePrefix = invoicePrefix,
                                                        .billPrefix = billPrefix,
                                                        .invoiceFooterNote = std::optional<QString>(footerNote)},
                                     db.companies().id().equals(companyId));
        // An unknown companyId matches no row and gives 0.
        if (changed != 1) throw AppException(QStringLiteral("Company data not found"));
    });
}

}  // namespace kesto
