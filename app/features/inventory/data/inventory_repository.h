// The catalogue of products, services and other-income items, and manual stock adjustments.
// Stock is the product row's quantity on hand; movements are the history beside it.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace kesto {

// One stock movement of a document, written with the stock change it stands for.
struct StockMove {
    QString productId = {};
    QString type = {};  // "in" or "out"; the quantity is positive either way
    double quantity = 0.0;
    std::optional<double> unitCost = {};  // none: the product's cost price
    QString movementDate = {};
    std::optional<QString> referenceType = {};
    std::optional<QString> referenceId = {};
    std::optional<QString> notes = {};
    QString createdAt = {};
};

class InventoryRepository {
public:
    static inline const QString manualAdjustmentNote = QStringLiteral("Manual adjustment");

    explicit InventoryRepository(AppDatabase& database) : m_db(database) {}

    // All the company's items, every type, ordered by name in byte order.
    Subscription watchAll(const QString& companyId, QObject* receiver, std::function<void(const QList<Product>&)> onRows,
                          std::function<void(std::exception_ptr)> onError = {});

    // One product, now and after every write to the products; no row fails with AppException.
    Subscription watchOne(const QString& id, QObject* receiver, std::function<void(const Product&)> onRow,
                          std::function<void(std::exception_ptr)> onError = {});

    // Fails with AppException when no row has the id.
    QFuture<Product> getById(QString id);
    Product getById(Connection& c, const QString& id) const;

    // An untracked item starts with no stock whatever `openingQuantity` says. No movement is
    // logged for the opening stock.
    QFuture<void> create(QString code, QString companyId, QString name, QString type, double salePrice, double costPrice,
                         double openingQuantity, bool isInventory);

    // Writes price and stock, and logs the stock difference as one "Manual adjustment"
    // movement. The stock is read inside the same transaction, so a sale committed just
    // before is neither overwritten unseen nor missing from the logged difference.
    QFuture<void> updateProduct(QString id, double newQuantityOnHand, double newSalePrice);
    // The same, writing only what is given: an edit that left the stock alone never writes a
    // quantity (a sale posted meanwhile keeps its movement) and logs no adjustment.
    QFuture<void> updateProduct(QString id, std::optional<double> newQuantityOnHand, std::optional<double> newSalePrice);

    // Whether the item keeps stock: its tracking flag. Only such items move stock, so only
    // their stock is checked before a sale.
    static bool keepsStock(const Product& product) { return product.isInventory(); }

    // Inside the caller's transaction: logs the movement and adds ("in") or takes ("out") its
    // quantity from the stock read in the same transaction; stock may go below zero. An item
    // that is not tracked as inventory is left alone, with no movement. Fails with
    // AppException when no product has the id.
    void recordMovement(Connection& c, const StockMove& move) const;

    // The product's movements, newest date first and, within a date, newest created first.
    Subscription watchMovements(const QString& productId, QObject* receiver,
                                std::function<void(const QList<StockMovement>&)> onRows,
                                std::function<void(std::exception_ptr)> onError = {});

private:
    AppDatabase& m_db;
};

}  // namespace kesto
