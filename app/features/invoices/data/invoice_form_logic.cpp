/*
 * Does the sums and basket changes of the invoice form on plain values, keeping no state between
 * calls. Amounts of money go through totals and so through documentAmounts, which lets a card and
 * the whole basket follow the same rounding. A scan is matched, added to the basket and then
 * reported with figures taken from the changed basket.
 */
#include "features/invoices/data/invoice_form_logic.h"

#include "core/utils/amount_parser.h"
#include "features/inventory/data/inventory_repository.h"

#include <QLocale>
#include <cmath>

namespace kesto {

namespace invoiceForm {

QString plainDecimalText(double value) {
    // Infinity and NaN leave here, or the last step would add ".0" to their names.
    if (!std::isfinite(value)) return QString::number(value);
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Very large values come out of the shortest form with an exponent, so they are written again
    // with two decimals: 1e20 gives "1e+20" and then "100000000000000000000.00".
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 2);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

double deliveryOf(const QString& text) { return parseAmount(text).value_or(0.0); }

InvoiceTotals totals(const QList<InvoiceFormItem>& items, double delivery, std::optional<double> ratePercent) {
    // The form offers no discount: every line goes in at its full amount.
    QList<DocumentLine> lines;
    lines.reserve(items.size());
    for (const InvoiceFormItem& item : items) lines.append({item.quantity, item.unitPrice});
    return documentAmounts(lines, delivery, ratePercent);
}

// A basket of one item goes through totals instead of being multiplied here, so the rounding stays
// the same.
double lineTotal(const InvoiceFormItem& item) { return totals({item}, 0.0, std::nullopt).lines.first().total; }

double itemsTotal(const QList<InvoiceFormItem>& items) { return totals(items, 0.0, std::nullopt).subtotal; }

QString taxRateLabel(const TaxRate& rate) {
    return rate.name() + QStringLiteral(" (") + plainDecimalText(rate.rate()) + QStringLiteral("%)");
}

int itemCount(const QList<InvoiceFormItem>& items) {
    double sum = 0.0;
    for (const InvoiceFormItem& item : items) sum += item.quantity;
    // Only the sum is truncated: 1.5 and 1.7 make 3.2 and count as 3, where cutting each first
    // would give 2.
    return int(std::trunc(sum));
}

InvoiceFormItem itemFor(const Product& product) {
    return {product.name(), product, 1.0, product.salePrice()};
}

// Two cards of one product asking for 3 and 4 need 7 together, so a stock of 5 is short although
// each card alone would pass. The order list is kept because QHash has no dependable order, and
// the stored pointers hold because items does not change during the call.
std::optional<StockShortage> firstShortage(const QList<InvoiceFormItem>& items) {
    QStringList order;
    QHash<QString, double> required;
    QHash<QString, const InvoiceFormItem*> first;
    for (const InvoiceFormItem& item : items) {
        if (!InventoryRepository::keepsStock(item.product)) continue;
        const QString id = item.product.id();
        if (!first.contains(id)) {
            order.append(id);
            first.insert(id, &item);
        }
        required[id] += item.quantity;
    }
    for (const QString& id : order) {
        const Product& p = first.value(id)->product;
        if (p.quantityOnHand() < required.value(id)) return StockShortage{p.name(), p.quantityOnHand(), required.value(id)};
    }
    return std::nullopt;
}

QString shortageText(const QString& templateText, const StockShortage& shortage) {
    auto whole = [](double v) { return QString::number(std::round(v), 'f', 0); };
    return QString(templateText)
        .replace(QStringLiteral("{product}"), shortage.productName)
        .replace(QStringLiteral("{available}"), whole(shortage.available))
        .replace(QStringLiteral("{required}"), whole(shortage.required));
}

// Code and name are both tried on one product before the next, so an earlier product's name wins
// over a later one's code.
std::optional<Product> matchScannedCode(const QList<Product>& products, const QString& code) {
    const QString needle = code.trimmed().toLower();
    for (const Product& p : products)
        if (p.code().trimmed().toLower() == needle || p.name().trimmed().toLower() == needle) return p;
    return std::nullopt;
}

void addScanned(QList<InvoiceFormItem>& items, const Product& product) {
    for (InvoiceFormItem& item : items) {
        if (item.product.id() == product.id()) {
            // Only the quantity changes; the card keeps its unit price and its copy of the
            // product.
            item.quantity += 1.0;
            return;
        }
    }
    items.append(itemFor(product));
}

BarcodeScanFeedback handleScannedCode(QList<InvoiceFormItem>& items, const QList<Product>& products,
                                      const QString& code) {
    const std::optional<Product> product = matchScannedCode(products, code);
    BarcodeScanFeedback feedback;
    if (product) {
        addScanned(items, *product);
        feedback.success = true;
        feedback.message = QStringLiteral("Added: ") + product->name();
    } else {
        feedback.message = QStringLiteral("Item not found (") + code + QStringLiteral(")");
    }
    // Counted after the change. When nothing matched, the basket is untouched and these report it
    // as it stands.
    feedback.itemCount = itemCount(items);
    feedback.total = itemsTotal(items);
    return feedback;
}

}  // namespace invoiceForm

}  // namespace kesto
