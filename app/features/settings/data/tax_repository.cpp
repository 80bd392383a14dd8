/*
 * Turns each request into work for the database: adding and deleting come back as futures, the
 * list as a subscription that reports rows or an error. The class holds only a reference to the
 * database, which therefore has to outlive it and any work still pending.
 */
#include "features/settings/data/tax_repository.h"

#include "core/utils/app_exception.h"

#include <QUuid>

namespace kesto {

QFuture<void> TaxRepository::create(QString companyId, QString name, double rate) {
    // The closure gets a copy of the repository, so it does not need this object to be alive when
    // it runs. The copy refers to the same database.
    TaxRepository self = *this;
    return m_db.run([self, companyId = std::move(companyId), name = std::move(name), rate](Connection& c) {
        c.insert(self.m_db.taxRates(), TaxRatesCompanion::insert({
                                           .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                           .companyId = companyId,
                                           .name = name,
                                           .rate = rate,
                                           .type = QStringLiteral("percentage"),
                                       }));
    });
}

Select<TaxRatesTable> TaxRepository::allRatesQuery(const QString& companyId) const {
    const auto& t = m_db.taxRates();
    return Select(t).where(t.companyId().equals(companyId)).orderBy({t.name().asc()});
}

Subscription TaxRepository::watchAll(const QString& companyId, QObject* receiver,
                                     std::function<void(const QList<TaxRate>&)> onRows,
                                     std::function<void(std::exception_ptr)> onError) {
    return m_db.watch(allRatesQuery(companyId), receiver, std::move(onRows), std::move(onError));
}

QFuture<void> TaxRepository::deleteTaxRate(QString id) {
    TaxRepository self = *this;
    // The check and the delete share one transaction, so no draft can start using the rate between
    // them. The throw comes before the delete, so a refused rate keeps its row.
    return m_db.transaction([self, id = std::move(id)](Connection& c) {
        // EXISTS gives exactly one row holding 0 or 1, so first() is there even when no invoice
        // matches.
        const ResultSet users = c.select(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM invoices WHERE tax_rate_id = ?1 AND status = 'draft')"),
            {SqlValue::text(id)});
        if (std::get<qint64>(users.first().at(0)) != 0) throw AppException(rateInUseMessage);
        const auto& t = self.m_db.taxRates();
        c.deleteWhere(t, t.id().equals(id));
    });
}

QString taxRateLabel(const TaxRate& rate) {
    return formatReal(rate.rate()) + QStringLiteral("% - ") + rate.type().toUpper();
}

}  // namespace kesto
