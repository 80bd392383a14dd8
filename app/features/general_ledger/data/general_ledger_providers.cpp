/*
 * Builds the ledger's repositories on the watched database and passes the rows and errors of the
 * balance watch into a stream.
 */
#include "features/general_ledger/data/general_ledger_providers.h"

namespace kesto::cellBuilds {

std::shared_ptr<GLRepository> glRepository(CellRef ref) {
    return std::make_shared<GLRepository>(*ref.watch(databaseProvider));
}

std::shared_ptr<AccountsRepository> accountsRepository(CellRef ref) {
    return std::make_shared<AccountsRepository>(*ref.watch(databaseProvider));
}

void accountsWithBalances(CellRef ref, const QString& companyId, StreamSink<QList<AccountWithBalance>> sink) {
    const auto accounts = ref.watch(accountsRepositoryProvider);
    const auto gl = ref.watch(glRepositoryProvider);
    // The dispose callback shares ownership of the subscription, which keeps it alive after this
    // function returns and ends it when the cell is disposed.
    auto held = std::make_shared<Subscription>(accounts->watchAllWithBalances(
        companyId, *gl, ref.context(), [sink](const QList<AccountWithBalance>& rows) { sink.add(rows); },
        [sink](std::exception_ptr e) { sink.addError(std::move(e)); }));
    ref.onDispose([held] { held->reset(); });
}

}  // namespace kesto::cellBuilds
