// A company's sales-tax rates. Rates are added and deleted, never edited: a rate that changes
// is deleted and added anew, and documents keep the tax they were saved with.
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

    static inline const QString rateInUseMessage = QStringLiteral(
        "This tax rate cannot be deleted while a draft invoice uses it: posting the draft reads the rate. "
        "Post or delete the draft first.");

    // Deletes this one row and nothing else; documents that name the rate keep its id and the
    // tax they were saved with. Refused with rateInUseMessage only while a draft invoice names
    // the rate, since posting a draft is the one step that reads it.
    QFuture<void> deleteTaxRate(QString id);

private:
    AppDatabase& m_db;
};

// "17.0% - PERCENTAGE": the rate in its shortest form that always shows a fraction.
QString taxRateLabel(const TaxRate& rate);

}  // namespace kesto
