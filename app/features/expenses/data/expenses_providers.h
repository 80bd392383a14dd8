// Cells of the expense screens: the repository, a company's expenses, its expense categories
// and the chart that names each expense's category.
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/expenses/data/expenses_repository.h"
#include "features/general_ledger/data/accounts_repository.h"
#include "features/general_ledger/data/general_ledger_providers.h"

#include <QList>
#include <memory>

namespace kesto {

inline const Cell<std::shared_ptr<ExpensesRepository>> expensesRepositoryProvider{
    "expensesRepositoryProvider", [](CellRef ref) {
        auto database = ref.watch(databaseProvider);
        auto gl = ref.watch(glRepositoryProvider);
        // The repository holds a reference; the deleter keeps the database alive with it.
        return std::shared_ptr<ExpensesRepository>(new ExpensesRepository(*database, gl),
                                                   [database](ExpensesRepository* r) { delete r; });
    }};

// A company's expenses, newest expense date first.
inline const CellFamily<StreamCell<QList<Expense>>, QString> expensesStreamProvider{
    "expensesStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<Expense>> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(expensesRepositoryProvider)->watchAll(
            companyId, ref.context(), [sink](const QList<Expense>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// The categories an expense may be charged to: the company's expense accounts in code order,
// again whenever the chart changes.
inline const CellFamily<StreamCell<QList<Account>>, QString> expenseTypeAccountsStreamProvider{
    "expenseTypeAccountsStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<Account>> sink) {
        const auto database = ref.watch(databaseProvider);
        const auto& ac = database->accounts();
        auto subscription = std::make_shared<Subscription>(database->watch(
            Select(ac).where(ac.companyId().equals(companyId) && ac.type().equals(QStringLiteral("expense"))).orderBy({ac.code().asc()}),
            ref.context(), [sink](const QList<Account>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// The company's chart in code order, read once and kept: it names the expenses' categories.
inline const CellFamily<FutureCell<QList<Account>>, QString> accountsListProvider{
    "accountsListProvider",
    [](CellRef ref, const QString& companyId) { return ref.watch(accountsRepositoryProvider)->getAll(companyId); }};

}  // namespace kesto
