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

// Read once per id; the detail screen invalidates it after its own save.
inline const CellFamily<FutureCell<Product>, QString> inventoryItemProvider{
    "inventoryItemProvider",
    [](CellRef ref, const QString& id) { return ref.watch(inventoryRepositoryProvider)->getById(id); }};

// One item, live: its stock follows every sale, bill and adjustment. An error once it is gone.
inline const CellFamily<StreamCell<Product>, QString> inventoryItemStreamProvider{
    "inventoryItemStreamProvider", [](CellRef ref, const QString& id, StreamSink<Product> sink) {
        auto subscription = std::make_shared<Subscription>(ref.watch(inventoryRepositoryProvider)->watchById(
            id, ref.context(),
            [sink, id](const QList<Product>& rows) {
                if (rows.size() == 1)
                    sink.add(rows.first());
                else
                    sink.addError(std::make_exception_ptr(AppException(QStringLiteral("Product not found: %1").arg(id))));
            },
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
