/*
 * Builds the banking cells from the database and the repository. Most builds open a watched query,
 * send its rows and errors into the cell's sink, and hand the subscription to keep(), which ties
 * it to the life of that build. The repository cell is the common base, and bankAccountDetail also
 * depends on the current company. supportedBanks differs in returning a single future.
 */
#include "features/banking/data/banking_providers.h"

#include "core/database/no_element_error.h"
#include "features/auth/data/current_company.h"
#include "core/utils/app_exception.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/data/gl_repository.h"

#include <QPromise>

namespace kesto::cellBuilds {

namespace {

// Adapts a sink to the error callback of the watched queries, so a failing query shows up as an
// error of the cell.
template <typename T>
std::function<void(std::exception_ptr)> errorsTo(StreamSink<T> sink) {
    return [sink](std::exception_ptr e) { sink.addError(std::move(e)); };
}

// Keeps a watched query running until the cell's build ends.
void keep(CellRef ref, Subscription subscription) {
    // The local subscription would be gone when the build function returns. The dispose callback
    // shares ownership of it and resets it when the build ends.
    auto held = std::make_shared<Subscription>(std::move(subscription));
    ref.onDispose([held] { held->reset(); });
}

}  // namespace

std::shared_ptr<BankingRepository> bankingRepository(CellRef ref) {
    // The shared pointer is captured by the deleter below, so the database is released only after
    // the repository has been deleted.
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

void bankAccountDetail(CellRef ref, const QString& bankAccountId, StreamSink<BankAccountWithBalance> sink) {
    // Rebuilt when the current company settles or changes; loading until then.
    const AsyncValue<std::optional<Company>> company = ref.watch(currentCompanyProvider);
    // Leaves the sink untouched, so the cell has neither a value nor an error until the company
    // cell settles.
    if (company.isLoading()) return;
    if (company.hasError()) {
        sink.addError(company.error());
        return;
    }
    if (!company.value()) {
        sink.addError(std::make_exception_ptr(AppException(QStringLiteral("No business found."))));
        return;
    }
    const auto repo = ref.watch(bankingRepositoryProvider);
    // The same watched list as the bank list, so the header and the list never disagree.
    keep(ref, repo->watchAllWithBalance(
                  company.value()->id(), ref.context(),
                  [sink, bankAccountId](const QList<BankAccountWithBalance>& rows) {
                      // Searches the company's full list on each update. An account of another
                      // company is not in it, so its id ends in NoElementError just like an
                      // unknown one.
                      for (const BankAccountWithBalance& a : rows)
                          if (a.account.id() == bankAccountId) {
                              sink.add(a);
                              return;
                          }
                      sink.addError(std::make_exception_ptr(NoElementError()));
                  },
                  errorsTo(sink)));
}

// Uses read where the other builds use watch, because the list is fetched once and not followed.
QFuture<QList<SupportedBank>> supportedBanks(CellRef ref, const QString& country) {
    return ref.read(bankingRepositoryProvider)->getSupportedBanks(country);
}

void withdrawAccounts(CellRef ref, const QString& companyId, StreamSink<QList<Account>> sink) {
    const auto database = ref.watch(databaseProvider);
    const auto& ac = database->accounts();
    // The inner parentheses matter: without them the company filter would bind to equity alone,
    // and the expense accounts of every company would come through. The ledger accounts made for
    // bank accounts have type asset, so they are not offered.
    keep(ref, database->watch(Select(ac)
                                  .where(ac.companyId().equals(companyId) &&
                                         (ac.type().equals(QStringLiteral("equity")) || ac.type().equals(QStringLiteral("expense"))))
                                  .orderBy({ac.code().asc()}),
                              ref.context(), [sink](const QList<Account>& rows) { sink.add(rows); }, errorsTo(sink)));
}

}  // namespace kesto::cellBuilds
