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
void bankAccountDetail(CellRef ref, const QString& bankAccountId, StreamSink<BankAccountWithBalance> sink);
QFuture<QList<SupportedBank>> supportedBanks(CellRef ref, const QString& country);
void withdrawAccounts(CellRef ref, const QString& companyId, StreamSink<QList<Account>> sink);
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

// One account of the current company with its live balance: again after every write to the
// bank tables, like the statement below it. An id that is not among the company's accounts
// fails with NoElementError, no company with AppException.
inline const CellFamily<StreamCell<BankAccountWithBalance>, QString> bankAccountDetailProvider{
    "bankAccountDetailProvider", &cellBuilds::bankAccountDetail};

// The supported banks of one country by name; "Other" lists them all. Read once and kept.
inline const CellFamily<FutureCell<QList<SupportedBank>>, QString> supportedBanksProvider{
    "supportedBanksProvider", &cellBuilds::supportedBanks};

// The accounts a withdrawal may go to: the company's equity and expense accounts in code
// order, again whenever the chart changes.
inline const CellFamily<StreamCell<QList<Account>>, QString> withdrawAccountsProvider{
    "withdrawAccountsProvider", &cellBuilds::withdrawAccounts};

}  // namespace kesto
