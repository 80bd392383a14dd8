/*
 * Reads and writes products and their stock movements through the shared database. One-off calls
 * queue a job and hand back a future, the watch functions deliver rows to a receiver, and
 * recordMovement works directly on a connection its caller already holds. The connection form of
 * getById is the common lookup, so a missing product fails the same way in watchOne, updateProduct
 * and recordMovement. When stock changes after creation, the movement row and the product's
 * quantity are written on one connection, which keeps the history in step with the total.
 */
#include "features/inventory/data/inventory_repository.h"

#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/posting_rules.h"

#include <QUuid>
#include <algorithm>
#include <cmath>

namespace kesto {

namespace {
// Gives 36 characters with the hyphens kept. Products and movements both take their ids from here,
// so the id is known before the insert runs.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
}  // namespace

Subscription InventoryRepository::watchAll(const QString& companyId, QObject* receiver,
                                           std::function<void(const QList<Product>&)> onRows,
                                           std::function<void(std::exception_ptr)> onError) {
    const auto& t = m_db.products();
    return m_db.watch(Select(t).where(t.companyId().equals(companyId)).orderBy({t.name().asc()}), receiver, std::move(onRows),
                      std::move(onError));
}

Subscription InventoryRepository::watchOne(const QString& id, QObject* receiver, std::function<void(const Product&)> onRow,
                                           std::function<void(std::exception_ptr)> onError) {
    // The table list names what the query reads; if getById came to read another table, that name
    // would have to be added here for its writes to count. The job captures the database pointer
    // and a copy of the id, so it needs neither this repository nor the caller's string.
    return m_db.watchQuery<Product>(
        {QStringLiteral("products")}, [db = &m_db, id](Connection& c) { return InventoryRepository(*db).getById(c, id); },
        receiver, std::move(onRow), std::move(onError));
}

// Runs on the caller's connection, so inside a transaction it sees that transaction's own state.
// The writing methods rely on this to compute stock from a current row.
Product InventoryRepository::getById(Connection& c, const QString& id) const {
    const auto& t = m_db.products();
    const auto rows = Select(t).where(t.id().equals(id)).get(c);
    // Anything but exactly one row is refused, which also makes the first() below safe to call on
    // the list.
    if (rows.size() != 1) throw AppException(QStringLiteral("Product not found: %1").arg(id));
    return rows.first();
}

// Jobs hold the database, never the repository: a job still queued when the repository's cell
// is disposed would otherwise run on a deleted object.
QFuture<Product> InventoryRepository::getById(QString id) {
    return m_db.run([db = &m_db, id](Connection& c) { return InventoryRepository(*db).getById(c, id); });
}

QFuture<void> InventoryRepository::create(QString code, QString companyId, QString name, QString type, double salePrice,
                                          double costPrice, double openingQuantity, bool isInventory) {
    return m_db.run([=, db = &m_db](Connection& c) {
        // Prices and the stock's value are amounts the books must keep to the cent; a negative or
        // unbounded one would turn the inventory line of every report.
        const std::pair<double, QString> prices[] = {{salePrice, QStringLiteral("Sale price")},
                                                     {costPrice, QStringLiteral("Cost price")}};
        // Both prices go through the same two checks before anything is inserted, and the paired
        // text names the offending field in the message.
        for (const auto& [value, field] : prices) {
            PostingRules::requireNotNegative(value, field);
            if (!PostingRules::withinBooks(value)) throw AppException(field + QStringLiteral(" is too large."));
        }
        // Untracked items are stored with zero here, so callers may pass any opening quantity for
        // them. The form does pass 1 for a service, and it ends up as 0.
        const double stock = isInventory ? openingQuantity : 0.0;
        PostingRules::requireFinite(stock, QStringLiteral("Opening stock"));
        // The quantity is tested alone as well as multiplied, because with both prices at 0 the
        // product would be 0 for any quantity. The dearer price gives the larger value: 1000 units
        // at 2.50 sale and 4.00 cost are tested as 4000.
        if (!PostingRules::withinBooks(stock) || !PostingRules::withinBooks(stock * std::max(salePrice, costPrice)))
            throw AppException(QStringLiteral("Opening stock is too large."));
        c.insert(db->products(), ProductsCompanion::insert({.id = newId(),
                                                             .companyId = companyId,
                                                             .code = code,
                                                             .name = name,
                                                             .description = std::optional<QString>(),
                                                             .unit = QStringLiteral("unit"),
                                                             .type = type,
                                                             .salePrice = salePrice,
                                                             .costPrice = costPrice,
                                                             .quantityOnHand = stock,
                                                             .isInventory = isInventory}));
    });
}

QFuture<void> InventoryRepository::updateProduct(QString id, double newQuantityOnHand, double newSalePrice) {
    // Wrapping both values marks them as given, so price and stock are both written even when
    // equal to the stored ones. An equal stock still logs no movement.
    return updateProduct(std::move(id), std::optional<double>(newQuantityOnHand), std::optional<double>(newSalePrice));
}

QFuture<void> InventoryRepository::updateProduct(QString id, std::optional<double> newQuantityOnHand,
                                                 std::optional<double> newSalePrice) {
    // Date and timestamp are taken when the call is made, not when the queued job gets its turn,
    // so an adjustment carries the moment the user saved it.
    const QString today = todayDateText();
    const QString createdAt = nowTimestampText();
    return m_db.transaction([=, db = &m_db](Connection& c) {
        // Must come before the update: the old quantity is needed for the difference, and the cost
        // price for the movement. An unknown id throws here, before any write.
        const Product product = InventoryRepository(*db).getById(c, id);
        const auto& t = db->products();
        ProductsCompanion changes;
        if (newSalePrice) changes.salePrice = *newSalePrice;
        if (newQuantityOnHand) changes.quantityOnHand = *newQuantityOnHand;
        // With nothing given there is nothing to update, yet the lookup above has already run, so
        // an unknown id fails even then.
        if (!newSalePrice && !newQuantityOnHand) return;
        c.update(t, changes, t.id().equals(id));
        if (!newQuantityOnHand) return;
        // Signed change from the stored stock to the new one. Stored 10 and new 7 give -3, logged
        // below as "out" with quantity 3; stored 10 and new 12 give 2, logged as "in" with
        // quantity 2.
        const double difference = *newQuantityOnHand - product.quantityOnHand();
        if (difference == 0.0) return;
        c.insert(db->stockMovements(),
                 StockMovementsCompanion::insert({.id = newId(),
                                                  .productId = id,
                                                  .movementDate = today,
                                                  .type = difference > 0 ? QStringLiteral("in") : QStringLiteral("out"),
                                                  .quantity = std::abs(difference),
                                                  .unitCost = product.costPrice(),
                                                  .referenceType = std::optional<QString>(),
                                                  .referenceId = std::optional<QString>(),
                                                  .notes = manualAdjustmentNote,
                                                  .createdAt = createdAt}));
    });
}

void InventoryRepository::recordMovement(Connection& c, const StockMove& move) const {
    // The lookup comes before the tracking test, so an unknown id throws rather than being skipped
    // like an untracked item.
    const Product product = getById(c, move.productId);
    // Services and other untracked items keep no stock.
    if (!keepsStock(product)) return;
    // Any type other than "in" takes stock away, so the caller must pass one of the two expected
    // words. With 5 on hand, an "out" of 8 gives -8 and leaves -3.
    const double change = move.type == QStringLiteral("in") ? move.quantity : -move.quantity;
    c.insert(m_db.stockMovements(), StockMovementsCompanion::insert({.id = newId(),
                                                                     .productId = move.productId,
                                                                     .movementDate = move.movementDate,
                                                                     .type = move.type,
                                                                     .quantity = move.quantity,
                                                                     .unitCost = move.unitCost.value_or(product.costPrice()),
                                                                     .referenceType = move.referenceType,
                                                                     .referenceId = move.referenceId,
                                                                     .notes = move.notes,
                                                                     .createdAt = move.createdAt}));
    const auto& t = m_db.products();
    // Adds to the quantity read at the top of this method, so two moves of one product in the same
    // transaction add up: the second reads what the first wrote.
    c.update(t, ProductsCompanion{.quantityOnHand = product.quantityOnHand() + change}, t.id().equals(move.productId));
}

Subscription InventoryRepository::watchMovements(const QString& productId, QObject* receiver,
                                                 std::function<void(const QList<StockMovement>&)> onRows,
                                                 std::function<void(std::exception_ptr)> onError) {
    const auto& t = m_db.stockMovements();
    // Adjustments made on one day share a movementDate, so createdAt is what puts the later one
    // first.
    return m_db.watch(Select(t).where(t.productId().equals(productId)).orderBy({t.movementDate().desc(), t.createdAt().desc()}),
                      receiver, std::move(onRows), std::move(onError));
}

}  // namespace kesto
