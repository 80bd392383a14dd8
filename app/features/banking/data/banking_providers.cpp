#include "features/banking/data/banking_providers.h"

#include "features/general_ledger/data/gl_repository.h"

namespace kesto::cellBuilds {

namespace {

template <typename T>
std::function<void(std::exception_ptr)> errorsTo(StreamSink<T> sink) {
    return [sink](std::exception_ptr e) { sink.addError(std::move(e)); };
}

// Keeps a watched query running until the cell's build ends.
void keep(CellRef ref, Subscription subscription) {
    auto held = std::make_shared<Subscription>(std::move(subscription));
    ref.onDispose([held] { held->reset(); });
}

}  // namespace

std::shared_ptr<BankingRepository> bankingRepository(CellRef ref) {
    const auto database = ref.watch(databaseProvider);
    // The ledger holds no state of its own beyond the database.
    const auto gl = std::make_shared<GLRepository>(*database);
    // The repository keeps a reference to the database; the deleter keeps it alive as long.
    return std::shared_ptr<BankingRepository>(new BankingRepository(*database, gl),
                                              [database](BankingRepository* r) { delete r; });
}

void bankAccountsStream(CellRef ref, const QString& companyId, StreamSink<QList<BankAccount>> sink) {
    const auto repo = ref.watch(bankingRepositoryProvider);
    keep(ref, repo->watchAll(companyId, ref.context(), [sink](const QList<BankAccount>& rows) { sink.add(rows); },
                             errorsTo(sink)));
}

void bankAccountsWithBalance(CellRef ref, const QString& companyId, StreamSink<QList<BankAccountWithBalance>> sink) {
    const auto repo = ref.watch(bankingRepositoryProvider);
    keep(ref, repo->watchAllWithBalance(
                  companyId, ref.context(), [sink](const QList<BankAccountWithBalance>& rows) { sink.add(rows); },
                  errorsTo(sink)));
}

void bankTransactions(CellRef ref, const QString& bankAccountId, StreamSink<QList<BankTransaction>> sink) {
    const auto repo = ref.watch(bankingRepositoryProvider);
    keep(ref, repo->watchTransactions(
                  bankAccountId, ref.context(), [sink](const QList<BankTransaction>& rows) { sink.add(rows); },
                  errorsTo(sink)));
}

}  // namespace kesto::cellBuilds
