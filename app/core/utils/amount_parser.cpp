/*
 * Turns typed text into a finite double, then judges it against a field's rule. The readers for
 * lines only build a rule and pass it to readNumber, which reports the first check that fails and
 * otherwise the value.
 */
#include "core/utils/amount_parser.h"

#include "core/utils/posting_rules.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kesto {

std::optional<double> parseAmount(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // The pattern lets "1e400" through; its overflow is caught here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    // Negative zero equals 0.0, so this drops its sign.
    return value == 0.0 ? 0.0 : value;
}

NumberReading readNumber(const QString& text, const NumberRule& rule) {
    NumberReading r;
    // What an empty field stands for is judged as if it had been typed.
    const std::optional<double> read = text.trimmed().isEmpty() && rule.whenEmpty ? rule.whenEmpty : parseAmount(text);
    // The order matters: later checks dereference `read`, which must hold a value.
    if (!read) r.error = QStringLiteral("field_not_a_number");
    else if (*read < 0 && !rule.negativeAllowed) r.error = QStringLiteral("field_not_negative");
    else if (*read == 0 && !rule.zeroAllowed) r.error = QStringLiteral("field_above_zero");
    else if (!PostingRules::withinBooks(*read) || !PostingRules::withinBooks(*read * rule.scale))
        r.error = QStringLiteral("field_beyond_books");
    else r.value = *read;
    return r;
}

// With a price of 200, a quantity of 3 is tested as 3 and 600; the floor of 1 keeps small prices
// from shrinking the product.
NumberReading readLineQuantity(const QString& text, double unitPrice, std::optional<double> whenEmpty) {
    return readNumber(text, {.zeroAllowed = false, .whenEmpty = whenEmpty, .scale = std::max(1.0, std::abs(unitPrice))});
}

NumberReading readUnitPrice(const QString& text, double quantity, std::optional<double> whenEmpty) {
    return readNumber(text, {.whenEmpty = whenEmpty, .scale = std::max(1.0, std::abs(quantity))});
}

}  // namespace kesto
