#include "features/settings/data/tax_providers.h"

namespace kesto::cellBuilds {

std::shared_ptr<TaxRepository> taxRepository(CellRef ref) {
    return std::make_shared<TaxRepository>(*ref.watch(databaseProvider));
}

void taxRates(CellRef ref, const QString& companyId, StreamSink<QList<TaxRate>> sink) {
    // The watch ends with the build's context object, so a rebuilt cell stops the old one.
    auto subscription = std::make_shared<Subscription>(ref.watch(taxRepositoryProvider)->watchAll(
        companyId, ref.context(), [sink](const QList<TaxRate>& rows) { sink.add(rows); },
        [sink](std::exception_ptr error) { sink.addError(error); }));
    ref.onDispose([subscription] { subscription->reset(); });
}

}  // namespace kesto::cellBuilds
