// Cells of the inventory screens; the invoice form lists items through productsStreamProvider.
#pragma once

#include "core/state/app_providers.h"
#include "core/utils/app_exception.h"
#include "features/inventory/data/inventory_repository.h"

#include <QList>
#include <memory>

namespace kesto {

inline const Cell<std::shared_ptr<InventoryRepository>> inventoryRepositoryProvider{
    "inventoryRepositoryProvider", [](CellRef ref) {
        auto database = ref.watch(databaseProvider);
        // The repository holds a reference; the deleter keeps the database alive with it.
        return std::shared_ptr<InventoryRepository>(new InventoryRepository(*database),
                                                    [database](InventoryRepository* r) { delete r; });
    }};

inline const CellFamily<StreamCell<QList<Product>>, QString> productsStreamProvider{
    "productsStreamProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<Product>> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(inventoryRepositoryProvider)->watchAll(
            companyId, ref.context(), [sink](const QList<Product>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// Mirrors the search box of the list shown now (a new list screen empties it).
inline const StateCell<QString> inventorySearchProvider{"inventorySearchProvider", [](CellRef) { return QString(); }};

// One item, again after every write to the products (a sale or a bill from any screen). An id
// that names no product fails with AppException.
inline const CellFamily<StreamCell<Product>, QString> inventoryItemProvider{
    "inventoryItemProvider", [](CellRef ref, const QString& id, StreamSink<Product> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(inventoryRepositoryProvider)->watchOne(
            id, ref.context(), [sink](const Product& row) { sink.add(row); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

inline const CellFamily<StreamCell<QList<StockMovement>>, QString> stockMovementsProvider{
    "stockMovementsProvider", [](CellRef ref, const QString& productId, StreamSink<QList<StockMovement>> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(inventoryRepositoryProvider)->watchMovements(
            productId, ref.context(), [sink](const QList<StockMovement>& rows) { sink.add(rows); },
            [sink](std::exception_ptr e) { sink.addError(e); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

}  // namespace kesto
