// A company's sales-tax rates. Rates are added and deleted, never edited.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>

namespace kesto {

class TaxRepository {
public:
    explicit TaxRepository(AppDatabase& database) : m_db(database) {}

    // `rate` is in percentage points (17 means 17 %); the type is always "percentage".
    QFuture<void> create(QString companyId, QString name, double rate);

    // The company's rates by name, now and after every write to tax_rates.
    Subscription watchAll(const QString& companyId, QObject* receiver,
                          std::function<void(const QList<TaxRate>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {});
    Select<TaxRatesTable> allRatesQuery(const QString& companyId) const;

    static inline const QString rateInUseMessage =
        QStringLiteral("This tax rate is used by an invoice, bill or expense and cannot be deleted.");

    // Deletes this one row. Refused with rateInUseMessage while an invoice that is not
    // cancelled, one of its lines, a bill line or an expense names the rate: posting that
    // document would need it.
    QFuture<void> deleteTaxRate(QString id);

private:
    AppDatabase& m_db;
};

// "17.0% - PERCENTAGE": the rate in its shortest form that always shows a fraction.
QString taxRateLabel(const TaxRate& rate);

}  // namespace kesto
