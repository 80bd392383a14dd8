// Money texts shown on every screen, PDF and receipt. Numbers always use English (United States)
// conventions, whatever language the interface speaks.
#pragma once

#include <QString>

namespace kesto {

class CurrencyUtils {
public:
    // "USD 1,234.50": the code, a space, the amount grouped by thousands with exactly two
    // decimals. Ties round away from zero (0.125 -> 0.13); an amount that rounds to zero
    // never shows a minus sign.
    static QString format(const QString& currencyCode, double amount);

    // The symbol of the few currencies that have one here ("$", "€", "₨", ...), else the code.
    static QString getSymbol(const QString& currencyCode);

    // For chart labels and compact totals: "$1.5M", "₨2.5K" (symbol, one decimal, no grouping,
    // no spaces); amounts below 1,000, negative ones and non-numbers fall back to format().
    static QString formatCompact(const QString& currencyCode, double amount);

    // The amount alone with two decimals and thousands grouping ("1,234.50"), as format() writes it.
    static QString formatAmount(double amount);

    // The other money form of invoices, PDFs, receipts and messages: "USD 1234.50", the code, a
    // space and exactly two decimals without grouping, rounded as format() rounds.
    static QString formatPlain(const QString& currencyCode, double amount);
    // formatPlain's amount alone ("1234.50"), for tables whose heading names the currency.
    static QString formatPlainAmount(double amount);
};

}  // namespace kesto
