// The invoice settings kept on the company row: number prefixes and the footer note.
#pragma once

#include <QFuture>
#include <QString>

namespace kesto {

class AppDatabase;

class InvoiceSettings {
public:
    // Writes the three texts exactly as given (empty ones included) to that company's row only.
    static QFuture<void> save(AppDatabase& db, const QString& companyId, const QString& invoicePrefix,
                              const QString& billPrefix, const QString& footerNote);
};

}  // namespace kesto
