/*
 * Turns what is typed on the inventory screens into checked numbers, and product values back into
 * field texts. It has no widgets and no database access; errors come back as message keys inside
 * the result structs for the form to show. Prices are read before quantities in both readers,
 * because the limit on a quantity depends on the prices. The texts that fill the edit fields also
 * serve as the baseline for detecting an edit, so both uses must share the same formatting
 * functions.
 */
#include "features/inventory/data/inventory_rules.h"

#include "core/utils/amount_parser.h"

#include <algorithm>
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

// Halves round away from zero, so -2.5 shows as "-3". The 'f' format keeps large values out of
// exponent notation.
QString wholeNumberText(double value) {
    // + 0.0 turns a rounded -0 into 0, so -0.4 shows as "0".
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

NewItemNumbers readNewItemNumbers(const QString& salePrice, const QString& costPrice, const QString& openingStock,
                                  bool costShown, bool stockShown) {
    NewItemNumbers n;
    // A price: a number, not negative, within what the books keep to the cent.
    auto take = [](const NumberReading& read, double& value, QString& error) {
        // A refused value leaves the struct's default in place, so a bad price stays 0 and has no
        // effect on the stock's scale below.
        if (read.ok()) value = read.value;
        else error = read.error;
    };
    // With prices of 20 and 12 the scale is 20, so an opening stock of 1000 is judged by a value
    // of 20000. The floor of 1.0 keeps the quantity itself within limits when both prices are
    // below 1.
    take(readNumber(salePrice, {.whenEmpty = 0.0}), n.salePrice, n.salePriceError);
    if (costShown) take(readNumber(costPrice, {.whenEmpty = 0.0}), n.costPrice, n.costPriceError);
    // The stock's value at either price must be an amount the books can hold.
    if (stockShown)
        take(readNumber(openingStock, {.whenEmpty = 1.0, .scale = std::max({1.0, n.salePrice, n.costPrice})}),
             n.openingQuantity, n.openingStockError);
    return n;
}

QString priceFieldText(const Product& product) { return QString::number(product.salePrice(), 'f', 2); }

QString quantityFieldText(const Product& product) { return wholeNumberText(product.quantityOnHand()); }

ItemEditValues itemEditValues(const Product& stored, const QString& priceText, const QString& quantityText) {
    ItemEditValues values;
    // Compares texts, not numbers. A stored stock of 2.4 is shown as "2"; leaving "2" keeps 2.4,
    // while typing "2.0" counts as an edit and gives 2.
    values.priceEdited = priceText != priceFieldText(stored);
    values.quantityEdited = quantityText != quantityFieldText(stored);
    values.salePrice = stored.salePrice();
    values.quantityOnHand = stored.quantityOnHand();
    if (values.priceEdited) {
        const NumberReading price = readNumber(priceText, {.whenEmpty = 0.0});
        // A refused price leaves the stored one in values.salePrice, and the quantity below is
        // then judged against that.
        if (price.ok()) values.salePrice = price.value;
        else values.priceError = price.error;
    }
    if (values.quantityEdited) {
        // The stock's value at either price must be an amount the books can hold.
        const double biggest = std::max({1.0, values.salePrice, stored.costPrice()});
        const NumberReading quantity = readNumber(quantityText, {.whenEmpty = 0.0, .scale = biggest});
        if (quantity.ok()) values.quantityOnHand = quantity.value;
        else values.quantityError = quantity.error;
    }
    return values;
}

}  // namespace kesto
