// Filters and the edit-in-place values of the inventory screens, apart from the widgets.
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <QString>
#include <optional>

namespace kesto {

inline const QString productType = QStringLiteral("product");
inline const QString serviceType = QStringLiteral("service");
inline const QString otherIncomeType = QStringLiteral("other_income");

// The list's search: the lower-cased text, untrimmed, as a substring of the lower-cased name
// or code; an empty text keeps everything.
bool productMatchesSearch(const Product& product, const QString& search);
// The filtered items of one type, in the given order.
QList<Product> itemsOfType(const QList<Product>& items, const QString& type, const QString& search);

// Whole-number display of a quantity or price (2.5 -> "3", 99.5 -> "100").
QString wholeNumberText(double value);
// The texts the edit fields start from.
QString priceFieldText(const Product& product);
QString quantityFieldText(const Product& product);

// The numbers of a new item as typed, each checked before anything is written. A refused field
// carries the key of its message: "field_not_a_number", "field_not_negative" or
// "field_beyond_books" (a quantity whose value at the item's prices the books cannot keep to
// the cent). An empty purchase price counts as 0 and an empty opening stock as 1; a field the
// form does not show is not checked and counts as empty.
struct NewItemNumbers {
    double salePrice = 0.0;
    double costPrice = 0.0;
    double openingQuantity = 1.0;
    QString salePriceError, costPriceError, openingStockError;
    bool ok() const { return salePriceError.isEmpty() && costPriceError.isEmpty() && openingStockError.isEmpty(); }
};
NewItemNumbers readNewItemNumbers(const QString& salePrice, const QString& costPrice, const QString& openingStock,
                                  bool costShown, bool stockShown);

struct ItemEditValues {
    double quantityOnHand = 0.0;
    double salePrice = 0.0;
    // Whether the field's text differs from what it was filled with.
    bool quantityEdited = false;
    bool priceEdited = false;
    // The message key of an edited field that is refused (as for a new item); the save then
    // writes nothing.
    QString priceError, quantityError;
    bool ok() const { return priceError.isEmpty() && quantityError.isEmpty(); }
    // What the save writes: only the edited fields.
    std::optional<double> quantityToWrite() const { return quantityEdited ? std::optional(quantityOnHand) : std::nullopt; }
    std::optional<double> priceToWrite() const { return priceEdited ? std::optional(salePrice) : std::nullopt; }
};

// What a save writes. A field whose text is still what it was filled with keeps the stored
// value and is not written at all (quantityToWrite / priceToWrite), so rounding for display
// never writes back a rounded stock, and a sale posted since the fields were filled keeps its
// stock; a changed field is read with the form's number reader: a cleared field is 0, and a
// text that is no number, a negative or a value beyond the books is refused with its key.
ItemEditValues itemEditValues(const Product& stored, const QString& priceText, const QString& quantityText);

}  // namespace kesto
