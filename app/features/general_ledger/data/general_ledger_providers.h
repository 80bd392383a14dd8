// Cells of the ledger: the shared repositories and the chart with balances.
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/general_ledger/data/accounts_repository.h"
#include "features/general_ledger/data/gl_repository.h"

#include <memory>

namespace kesto {

namespace cellBuilds {
std::shared_ptr<GLRepository> glRepository(CellRef ref);
std::shared_ptr<AccountsRepository> accountsRepository(CellRef ref);
QFuture<QList<AccountWithBalance>> accountsWithBalances(CellRef ref, const QString& companyId);
}  // namespace cellBuilds

// The one ledger every posting repository writes through.
inline const Cell<std::shared_ptr<GLRepository>> glRepositoryProvider{"glRepositoryProvider", &cellBuilds::glRepository};

inline const Cell<std::shared_ptr<AccountsRepository>> accountsRepositoryProvider{"accountsRepositoryProvider",
                                                                                  &cellBuilds::accountsRepository};

// A company's chart in code order with each account's balance. Computed once and kept:
// invalidate the company's member after adding or deleting an account.
inline const CellFamily<FutureCell<QList<AccountWithBalance>>, QString> accountsWithBalancesProvider{
    "accountsWithBalancesProvider", &cellBuilds::accountsWithBalances};

}  // namespace kesto
