// Cells of the expense screens: the repository and a company's expenses.
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/expenses/data/expenses_repository.h"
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

}  // namespace kesto
