#include "features/general_ledger/data/general_ledger_providers.h"

namespace kesto::cellBuilds {

std::shared_ptr<GLRepository> glRepository(CellRef ref) {
    return std::make_shared<GLRepository>(*ref.watch(databaseProvider));
}

std::shared_ptr<AccountsRepository> accountsRepository(CellRef ref) {
    return std::make_shared<AccountsRepository>(*ref.watch(databaseProvider));
}

QFuture<QList<AccountWithBalance>> accountsWithBalances(CellRef ref, const QString& companyId) {
    const auto accounts = ref.watch(accountsRepositoryProvider);
    const auto gl = ref.watch(glRepositoryProvider);
    return accounts->getAllWithBalances(companyId, *gl);
}

}  // namespace kesto::cellBuilds
