// The rules of the invoice form that need no window: the basket and its totals, the stock
// check before saving, matching a scanned code to a product and the barcode gun's key buffer.
#pragma once

#include "core/database/app_database.h"
#include "features/scanner/data/barcode_scan_session.h"
#include "core/utils/document_amounts.h"

#include <QList>
#include <QString>
#include <optional>

namespace kesto {

// One card of the form's basket. The product is the row as it was when the item was added.
struct InvoiceFormItem {
    QString description;
    Product product;
    double quantity = 1.0;
    double unitPrice = 0.0;
};

// The form's figures are the document's: what the repository stores, to the cent.
using InvoiceTotals = DocumentAmounts;

namespace invoiceForm {

// Dart-style plain decimal: 17 -> "17.0", 12.5 -> "12.5".
QString plainDecimalText(double value);

// Delivery text as a number; text that does not read as one counts as 0.
double deliveryOf(const QString& text);

// The basket's line amounts, subtotal, delivery, tax on items plus delivery at the rate
// (percent; none without a rate) and total, as the invoice will store them.
InvoiceTotals totals(const QList<InvoiceFormItem>& items, double delivery, std::optional<double> ratePercent);
// One card's line total, as its invoice line will store it.
double lineTotal(const InvoiceFormItem& item);
// The items alone: what the basket is worth before delivery and tax.
double itemsTotal(const QList<InvoiceFormItem>& items);

// "Name (17.0%)".
QString taxRateLabel(const TaxRate& rate);

// Sum of the quantities, truncated to a whole number.
int itemCount(const QList<InvoiceFormItem>& items);

InvoiceFormItem itemFor(const Product& product);

struct StockShortage {
    QString productName;
    double available = 0.0;
    double required = 0.0;
};
// Quantities of the items that keep stock (their tracking flag) summed per product, in order
// of first appearance; the first product whose stock (as on its first card) is below what the
// basket needs. Untracked items keep no stock and pass whatever their quantity.
std::optional<StockShortage> firstShortage(const QList<InvoiceFormItem>& items);
// The "insufficient_stock" text with the product and both quantities as whole numbers.
QString shortageText(const QString& templateText, const StockShortage& shortage);

// The first product, in list order, whose code or name (trimmed, any case) equals the code.
std::optional<Product> matchScannedCode(const QList<Product>& products, const QString& code);

// Adds the product's first card one more, or appends a new card with quantity 1.
void addScanned(QList<InvoiceFormItem>& items, const Product& product);

// Matches the code and changes the basket; the answer the scanner and the snack show.
BarcodeScanFeedback handleScannedCode(QList<InvoiceFormItem>& items, const QList<Product>& products,
                                      const QString& code);

}  // namespace invoiceForm

}  // namespace kesto
