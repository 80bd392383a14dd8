#include "features/settings/data/tax_repository.h"

#include <QUuid>

namespace kesto {

QFuture<void> TaxRepository::create(QString companyId, QString name, double rate) {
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
    return m_db.run([self, id = std::move(id)](Connection& c) {
        const auto& t = self.m_db.taxRates();
        c.deleteWhere(t, t.id().equals(id));
    });
}

QString taxRateLabel(const TaxRate& rate) {
    return formatReal(rate.rate()) + QStringLiteral("% - ") + rate.type().toUpper();
}

}  // namespace kesto
