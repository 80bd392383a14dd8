/*
 * Turns amounts into money texts through one function, fixed(), which does the rounding and
 * handles non-finite values and the sign of zero. The callers choose a locale with or without
 * thousands separators, then put a code or a symbol in front. Both locales are named explicitly
 * and built once, on first use, so the system's regional settings do not change the texts.
 */
#include "core/utils/currency_utils.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace kesto {

namespace {

const QLocale& usLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QLocale& usLocaleUngrouped() {
    // Number options are set on an object, not in the constructor, so a lambda prepares the locale
    // before it becomes const.
    static const QLocale locale = [] {
        QLocale l(QLocale::English, QLocale::UnitedStates);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

// QLocale rounds the exact binary value, and exact ties away from zero, which is what money
// texts want (printf-style rounding sends 0.125 to 0.12).
QString fixed(const QLocale& locale, double amount, int decimals) {
    // Non-finite values leave here because the texts for them are chosen by this code, not by the
    // locale.
    if (std::isnan(amount)) return QStringLiteral("NaN");
    if (std::isinf(amount)) return amount > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    // The sign is judged on the rounded text, not on the amount: -0.004 becomes "-0.00", has no
    // digit from 1 to 9 and loses its minus, while -0.01 keeps it.
    QString text = locale.toString(amount, 'f', decimals);
    // A tiny negative residue of a balance must not read as "-0.00".
    if (text.startsWith(QLatin1Char('-'))
        && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(0, 1);
    return text;
}

}  // namespace

QString CurrencyUtils::formatAmount(double amount) {
    return fixed(usLocale(), amount, 2);
}

QString CurrencyUtils::format(const QString& currencyCode, double amount) {
    return currencyCode + QLatin1Char(' ') + formatAmount(amount);
}

QString CurrencyUtils::formatPlain(const QString& currencyCode, double amount) {
    return currencyCode + QLatin1Char(' ') + formatPlainAmount(amount);
}

QString CurrencyUtils::formatPlainAmount(double amount) { return fixed(usLocaleUngrouped(), amount, 2); }

QString CurrencyUtils::getSymbol(const QString& currencyCode) {
    static const QHash<QString, QString> symbols{
        {QStringLiteral("USD"), QStringLiteral("$")},   {QStringLiteral("EUR"), QStringLiteral("€")},
        {QStringLiteral("GBP"), QStringLiteral("£")},   {QStringLiteral("PKR"), QStringLiteral("₨")},
        {QStringLiteral("AED"), QStringLiteral("د.إ")}, {QStringLiteral("SAR"), QStringLiteral("﷼")},
        {QStringLiteral("INR"), QStringLiteral("₹")},   {QStringLiteral("JPY"), QStringLiteral("¥")},
    };
    // An unlisted code stands in for its own symbol, so formatCompact writes 1,500 in CAD as
    // "CAD1.5K".
    return symbols.value(currencyCode, currencyCode);
}

QString CurrencyUtils::formatCompact(const QString& currencyCode, double amount) {
    // The million test must come first, since such amounts pass the thousand test too and
    // 2,500,000 would read "2500.0K". The division comes before the rounding: 1,250,000 gives 1.25
    // and then "1.3M". NaN fails both comparisons and reaches format().
    if (amount >= 1'000'000.0)
        return getSymbol(currencyCode) + fixed(usLocaleUngrouped(), amount / 1'000'000.0, 1) + QLatin1Char('M');
    if (amount >= 1'000.0)
        return getSymbol(currencyCode) + fixed(usLocaleUngrouped(), amount / 1'000.0, 1) + QLatin1Char('K');
    return format(currencyCode, amount);
}

}  // namespace kesto
