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
void accountsWithBalances(CellRef ref, const QString& companyId, StreamSink<QList<AccountWithBalance>> sink);
}  // namespace cellBuilds

// The one ledger every posting repository writes through.
inline const Cell<std::shared_ptr<GLRepository>> glRepositoryProvider{"glRepositoryProvider", &cellBuilds::glRepository};

inline const Cell<std::shared_ptr<AccountsRepository>> accountsRepositoryProvider{"accountsRepositoryProvider",
                                                                                  &cellBuilds::accountsRepository};

// A company's chart in code order with each account's balance, again after every write to
// the chart or the journal (a bank account's new ledger account, a posting from any screen).
inline const CellFamily<StreamCell<QList<AccountWithBalance>>, QString> accountsWithBalancesProvider{
    "accountsWithBalancesProvider", &cellBuilds::accountsWithBalances};

}  // namespace kesto
