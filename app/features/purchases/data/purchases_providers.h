// Cells of the purchase screens: the repository, a company's bills and one bill's detail.
#pragma once

#include "core/database/no_element_error.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/purchases/data/purchases_repository.h"

#include <QList>
#include <memory>

namespace kesto {

inline const Cell<std::shared_ptr<PurchasesRepository>> purchasesRepositoryProvider{
    "purchasesRepositoryProvider", [](CellRef ref) {
        auto database = ref.watch(databaseProvider);
        auto gl = ref.watch(glRepositoryProvider);
        // The repository holds a reference; the deleter keeps the database alive with it.
        return std::shared_ptr<PurchasesRepository>(new PurchasesRepository(*database, gl),
                                                    [database](PurchasesRepository* r) { delete r; });
    }};

// A company's bills, newest bill date first.
inline const CellFamily<StreamCell<QList<Bill>>, QString> billsStreamProvider{
    "billsStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<Bill>> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(purchasesRepositoryProvider)->watchAll(
            companyId, ref.context(), [sink](const QList<Bill>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

struct BillDetail {
    Bill bill;
    QList<BillLine> lines;
    Supplier supplier;
};

// Read once per id and kept: the detail screen invalidates it after a payment.
inline const CellFamily<FutureCell<BillDetail>, QString> billDetailProvider{
    "billDetailProvider", [](CellRef ref, const QString& id) {
        AppDatabase* database = ref.watch(databaseProvider).get();
        // Copies that own nothing: the job must not hold the last reference to the database.
        const PurchasesRepository repository = *ref.watch(purchasesRepositoryProvider);
        return database->run([database, repository, id](Connection& c) {
            const Bill bill = repository.getById(c, id);
            const auto& su = database->suppliers();
            const Supplier supplier = singleRow(Select(su).where(su.id().equals(bill.supplierId())), c);
            return BillDetail{bill, repository.getLinesForBill(c, id), supplier};
        });
    }};

}  // namespace kesto
