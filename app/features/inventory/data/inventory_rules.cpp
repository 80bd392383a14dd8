#include "features/inventory/data/inventory_rules.h"

#include "core/utils/amount_parser.h"
#include "core/utils/posting_rules.h"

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

QString wholeNumberText(double value) {
    // + 0.0 turns a rounded -0 into 0, so -0.4 shows as "0".
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

NewItemNumbers readNewItemNumbers(const QString& salePrice, const QString& costPrice, const QString& openingStock,
                                  bool costShown, bool stockShown) {
    NewItemNumbers n;
    // A price: a number, not negative, within what the books keep to the cent.
    auto price = [](const QString& text, double& value, QString& error) {
        if (text.trimmed().isEmpty()) return;
        const std::optional<double> read = parseAmount(text);
        if (!read) error = QStringLiteral("field_not_a_number");
        else if (*read < 0) error = QStringLiteral("field_not_negative");
        else if (!PostingRules::withinBooks(*read)) error = QStringLiteral("field_beyond_books");
        else value = *read;
    };
    price(salePrice, n.salePrice, n.salePriceError);
    if (costShown) price(costPrice, n.costPrice, n.costPriceError);
    if (stockShown && !openingStock.trimmed().isEmpty()) {
        const std::optional<double> read = parseAmount(openingStock);
        if (!read) {
            n.openingStockError = QStringLiteral("field_not_a_number");
        } else {
            // The stock's value at either price must be an amount the books can hold.
            const double biggest = std::max(n.salePrice, n.costPrice);
            if (!PostingRules::withinBooks(*read) || !PostingRules::withinBooks(*read * biggest))
                n.openingStockError = QStringLiteral("field_beyond_books");
            else
                n.openingQuantity = *read;
        }
    }
    return n;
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
