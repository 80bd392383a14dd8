// Cells of banking: the repository, and the live account lists the forms and screens follow.
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/banking/data/banking_repository.h"

#include <memory>

namespace kesto {

namespace cellBuilds {
std::shared_ptr<BankingRepository> bankingRepository(CellRef ref);
void bankAccountsStream(CellRef ref, const QString& companyId, StreamSink<QList<BankAccount>> sink);
void bankAccountsWithBalance(CellRef ref, const QString& companyId, StreamSink<QList<BankAccountWithBalance>> sink);
void bankTransactions(CellRef ref, const QString& bankAccountId, StreamSink<QList<BankTransaction>> sink);
}  // namespace cellBuilds

// Always built with the ledger, so withdrawals post.
inline const Cell<std::shared_ptr<BankingRepository>> bankingRepositoryProvider{"bankingRepositoryProvider",
                                                                                &cellBuilds::bankingRepository};

// A company's bank accounts by bank name.
inline const CellFamily<StreamCell<QList<BankAccount>>, QString> bankAccountsStreamProvider{
    "bankAccountsStreamProvider", &cellBuilds::bankAccountsStream};

// A company's bank accounts with live balances and logos.
inline const CellFamily<StreamCell<QList<BankAccountWithBalance>>, QString> bankAccountsWithBalanceProvider{
    "bankAccountsWithBalanceProvider", &cellBuilds::bankAccountsWithBalance};

// One account's statement, newest first.
inline const CellFamily<StreamCell<QList<BankTransaction>>, QString> bankTransactionsProvider{
    "bankTransactionsProvider", &cellBuilds::bankTransactions};

}  // namespace kesto
