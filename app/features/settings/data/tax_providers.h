// Cells of the tax rates: the repository and each company's rates as a stream.
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/settings/data/tax_repository.h"

#include <memory>

namespace kesto {

namespace cellBuilds {
std::shared_ptr<TaxRepository> taxRepository(CellRef ref);
void taxRates(CellRef ref, const QString& companyId, StreamSink<QList<TaxRate>> sink);
}  // namespace cellBuilds

inline const Cell<std::shared_ptr<TaxRepository>> taxRepositoryProvider{"taxRepositoryProvider", &cellBuilds::taxRepository};

// The company's rates by name; the rate list and the invoice form's tax choice watch it.
inline const CellFamily<StreamCell<QList<TaxRate>>, QString> taxRatesProvider{"taxRatesProvider", &cellBuilds::taxRates};

}  // namespace kesto
