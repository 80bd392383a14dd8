#include "features/inventory/data/inventory_rules.h"

#include "core/utils/amount_parser.h"

#include <cmath>

namespace kesto {

bool productMatchesSearch(const Product& product, const QString& search) {
    const QString needle = search.toLower();
    if (needle.isEmpty()) return true;
    return product.name().toLower().contains(needle) || product.code().toLower().contains(needle);
}

QList<Product> itemsOfType(const QList<Product>& items, const QString& type, const QString& search) {
    QList<Product> kept;
    for (const Product& p : items)
        if (p.type() == type && productMatchesSearch(p, search)) kept.append(p);
    return kept;
}

QString wholeNumberText(double value) {
    // + 0.0 turns a rounded -0 into 0, so -0.4 shows as "0".
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

QString priceFieldText(const Product& product) { return QString::number(product.salePrice(), 'f', 2); }

QString quantityFieldText(const Product& product) { return wholeNumberText(product.quantityOnHand()); }

ItemEditValues itemEditValues(const Product& stored, const QString& priceText, const QString& quantityText) {
    ItemEditValues values;
    values.priceEdited = priceText != priceFieldText(stored);
    values.quantityEdited = quantityText != quantityFieldText(stored);
    values.salePrice = values.priceEdited ? parseAmount(priceText).value_or(0.0) : stored.salePrice();
    values.quantityOnHand = values.quantityEdited ? parseAmount(quantityText).value_or(0.0) : stored.quantityOnHand();
    return values;
}

}  // namespace kesto
