/*
 * Checks the text helpers for money, document numbers and countries through tables of inputs and
 * exact results. Money goes through one rounding rule (two decimals, or one in the short form)
 * before a code or symbol is put in front. Document numbers are written from a count or a sequence
 * and parsed back, so writer and reader have to agree on prefix, year and padding. Country names
 * lead to ISO and currency codes, with fixed defaults for names that are not known. The tests
 * share no state except Qt's default locale, which one of them changes and puts back.
 */
#include "core/utils/country_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/number_generator.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace kesto {
namespace {

// The expected text is UTF-16 because symbols such as ₨ lie outside Latin-1, while the currency
// code is plain ASCII.
struct MoneyCase {
    const char* code;
    double amount;
    const char16_t* expected;
};

// Rounding comes before grouping: 999.999 becomes 1000.00 and so gains a comma. The sign stands
// after the code, and is decided by the rounded value, not by the raw one.
TEST(CurrencyUtils, FormatWritesCodeGroupingAndTwoDecimals) {
    const MoneyCase cases[] = {
        {"USD", 1234.5, u"USD 1,234.50"},
        {"PKR", 0.0, u"PKR 0.00"},
        {"USD", -5.0, u"USD -5.00"},
        {"EUR", 1234567.891, u"EUR 1,234,567.89"},
        {"BDT", 999.999, u"BDT 1,000.00"},
        {"USD", -1234.567, u"USD -1,234.57"},
        // Ties: exact halves round away from zero (printf would give 0.12 and 0.62).
        {"USD", 2.5, u"USD 2.50"},
        {"USD", 0.125, u"USD 0.13"},
        {"USD", 0.625, u"USD 0.63"},
        {"USD", -0.125, u"USD -0.13"},
        // 1.005 is stored as 1.00499999999999989..., below the tie.
        {"USD", 1.005, u"USD 1.00"},
        // A residue that rounds to nothing carries no minus sign.
        {"USD", -0.001, u"USD 0.00"},
        {"USD", -0.0, u"USD 0.00"},
        {"USD", -0.005000001, u"USD -0.01"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(CurrencyUtils::format(QString::fromLatin1(c.code), c.amount), QString::fromUtf16(c.expected))
            << c.code << ' ' << c.amount;
}

// Rounding and sign follow the same rules as the grouped form; the thousands commas alone are
// missing.
TEST(CurrencyUtils, PlainFormHasNoGrouping) {
    const MoneyCase cases[] = {
        {"USD", 1234.5, u"USD 1234.50"},
        {"PKR", 1234567.891, u"PKR 1234567.89"},
        {"USD", 0.125, u"USD 0.13"},
        {"USD", -0.001, u"USD 0.00"},
        {"EUR", -12.345, u"EUR -12.35"},  // 12.345 is stored just above the tie
        {"USD", 0.0, u"USD 0.00"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(CurrencyUtils::formatPlain(QString::fromLatin1(c.code), c.amount), QString::fromUtf16(c.expected))
            << c.code << ' ' << c.amount;
}

TEST(CurrencyUtils, FormatIgnoresTheProcessLocale) {
    // The default locale belongs to the whole process, so it is kept here and restored before the
    // checks. Left changed, it would leak into later tests. French would write a decimal comma and
    // Arabic may use its own digits, so a formatter that took the default locale would fail here.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString fr = CurrencyUtils::format(QStringLiteral("EUR"), 1234.5);
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    const QString ar = CurrencyUtils::formatCompact(QStringLiteral("SAR"), 2500);
    QLocale::setDefault(before);
    EXPECT_EQ(fr, QStringLiteral("EUR 1,234.50"));
    EXPECT_EQ(ar, QStringLiteral("﷼2.5K"));
}

// The lookup is case sensitive: "usd" is not found and comes back as it was given. BDT has no
// symbol of its own, and an empty code gives empty text, not a placeholder.
TEST(CurrencyUtils, SymbolsFallBackToTheCode) {
    const std::pair<const char*, const char16_t*> cases[] = {
        {"USD", u"$"}, {"EUR", u"€"}, {"GBP", u"£"}, {"PKR", u"₨"}, {"AED", u"د.إ"},
        {"SAR", u"﷼"}, {"INR", u"₹"}, {"JPY", u"¥"}, {"BDT", u"BDT"}, {"usd", u"usd"}, {"", u""},
    };
    for (const auto& [code, symbol] : cases)
        EXPECT_EQ(CurrencyUtils::getSymbol(QString::fromLatin1(code)), QString::fromUtf16(symbol)) << code;
}

// The suffix is chosen from the raw amount, before rounding. 999999 is below a million, so it is
// divided by 1000 and 999.999 rounds to 1000.0K. Below 1000 the long form with the code is used,
// and from 1000000 upwards the amount stays in M, as there is no larger suffix.
TEST(CurrencyUtils, FormatCompactPicksTheSuffixByMagnitude) {
    const MoneyCase cases[] = {
        {"USD", 1500000.0, u"$1.5M"},
        {"PKR", 2500.0, u"₨2.5K"},
        {"USD", 999.99, u"USD 999.99"},
        {"USD", 999999.0, u"$1000.0K"},  // stays in K, written without grouping
        {"BDT", 5000.0, u"BDT5.0K"},
        {"USD", 1000.0, u"$1.0K"},
        {"USD", 1000000.0, u"$1.0M"},
        {"USD", 2500000000.0, u"$2500.0M"},
        // Ties at one decimal go away from zero.
        {"USD", 2250.0, u"$2.3K"},
        {"USD", 1250000.0, u"$1.3M"},
        // Negative amounts and non-numbers always take the long form.
        {"USD", -2500.0, u"USD -2,500.00"},
        {"USD", -3000000.0, u"USD -3,000,000.00"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(CurrencyUtils::formatCompact(QString::fromLatin1(c.code), c.amount), QString::fromUtf16(c.expected))
            << c.code << ' ' << c.amount;
    // NaN compares false with any threshold, so it has to land in the long form. Just the code in
    // front is checked, leaving the wording of the number open.
    EXPECT_TRUE(CurrencyUtils::formatCompact(QStringLiteral("USD"), std::numeric_limits<double>::quiet_NaN())
                    .startsWith(QStringLiteral("USD ")));
}

// The calls that take a count number the next document, so 41 existing invoices give 0042. Those
// ending in Number or Reference take the sequence itself, and 42 stays 0042. Four digits are a
// minimum width: 9999 existing invoices lead to 10000, not to a cut or wrapped number.
TEST(NumberGenerator, NumbersFromCounts) {
    struct Case {
        QString actual;
        const char* expected;
    };
    const Case cases[] = {
        {NumberGenerator::invoice(QStringLiteral("INV"), 2025, 0), "INV-2025-0001"},
        {NumberGenerator::invoice(QStringLiteral("INV"), 2025, 41), "INV-2025-0042"},
        {NumberGenerator::invoice(QStringLiteral("INV"), 2025, 9998), "INV-2025-9999"},
        {NumberGenerator::invoice(QStringLiteral("INV"), 2025, 9999), "INV-2025-10000"},
        {NumberGenerator::invoice(QStringLiteral("SHOP-A"), 2026, 6), "SHOP-A-2026-0007"},
        {NumberGenerator::bill(QStringLiteral("BILL"), 2025, 0), "BILL-2025-0001"},
        {NumberGenerator::bill(QStringLiteral("PO"), 2024, 122), "PO-2024-0123"},
        {NumberGenerator::journalEntry(2025, 9), "JE-2025-0010"},
        {NumberGenerator::journalEntry(2025, 0), "JE-2025-0001"},
        {NumberGenerator::invoiceNumber(QStringLiteral("INV"), 2025, 42), "INV-2025-0042"},
        {NumberGenerator::billNumber(QStringLiteral("BILL"), 2025, 12345), "BILL-2025-12345"},
        {NumberGenerator::journalReference(2030, 7), "JE-2030-0007"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, QString::fromLatin1(c.expected));
}

// A number is accepted when prefix and year match exactly and the rest is at least four digits and
// nothing else. The prefix may hold dashes itself, as SHOP-A does, so splitting at the first dash
// would break it. A sequence too large for int gives no value instead of an overflowed one.
TEST(NumberGenerator, SequenceOfReadsBackOnlyItsOwnNumbers) {
    const QString inv = QStringLiteral("INV");
    struct Case {
        const char* number;
        const char* prefix;
        int year;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"INV-2025-0042", "INV", 2025, 42},
        {"INV-2025-10000", "INV", 2025, 10000},
        {"SHOP-A-2026-0007", "SHOP-A", 2026, 7},
        {"JE-2025-0010", "JE", 2025, 10},
        {"INV-2024-0042", "INV", 2025, std::nullopt},   // another year
        {"BILL-2025-0042", "INV", 2025, std::nullopt},  // another prefix
        {"XINV-2025-0042", "INV", 2025, std::nullopt},
        {"INV-2025-42", "INV", 2025, std::nullopt},     // typed by hand, not ours
        {"INV-2025-00a2", "INV", 2025, std::nullopt},
        {"INV-2025-0042 ", "INV", 2025, std::nullopt},
        {"INV-2025-", "INV", 2025, std::nullopt},
        {"INV-2025-99999999999", "INV", 2025, std::nullopt},  // beyond int
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberGenerator::sequenceOf(QString::fromLatin1(c.number), QString::fromLatin1(c.prefix), c.year),
                  c.expected)
            << c.number;
    // What the generator writes, it reads back.
    for (int seq : {1, 9, 10, 999, 1000, 9999, 10000, 123456})
        EXPECT_EQ(NumberGenerator::sequenceOf(NumberGenerator::invoiceNumber(inv, 2025, seq), inv, 2025), seq);
}

// Both lookups need the exact name, including case and spaces. The two defaults are independent,
// so an unknown name gives PK together with USD, a pair that no listed country but "Other" has.
TEST(CountryUtils, IsoCodesAndCurrencies) {
    struct Case {
        const char* name;
        const char* iso;
        const char* currency;
    };
    const Case cases[] = {
        {"Pakistan", "PK", "PKR"}, {"India", "IN", "INR"},      {"Bangladesh", "BD", "BDT"},
        {"Sri Lanka", "LK", "LKR"}, {"Nepal", "NP", "NPR"},     {"UAE", "AE", "AED"},
        {"Saudi Arabia", "SA", "SAR"}, {"Qatar", "QA", "QAR"},  {"Kuwait", "KW", "KWD"},
        {"Bahrain", "BH", "BHD"}, {"Oman", "OM", "OMR"},        {"Jordan", "JO", "JOD"},
        {"USA", "US", "USD"}, {"UK", "GB", "GBP"},              {"Canada", "CA", "CAD"},
        {"Australia", "AU", "AUD"}, {"Germany", "DE", "EUR"},   {"France", "FR", "EUR"},
        {"Italy", "IT", "EUR"}, {"Spain", "ES", "EUR"},         {"Netherlands", "NL", "EUR"},
        {"Turkey", "TR", "TRY"}, {"Egypt", "EG", "EGP"},        {"Nigeria", "NG", "NGN"},
        {"Kenya", "KE", "KES"}, {"South Africa", "ZA", "ZAR"},  {"Malaysia", "MY", "MYR"},
        {"Indonesia", "ID", "IDR"}, {"Singapore", "SG", "SGD"}, {"China", "CN", "CNY"},
        {"Japan", "JP", "JPY"}, {"South Korea", "KR", "KRW"},
        {"Other", "PK", "USD"},
        // Unknown or differently cased names take the defaults.
        {"pakistan", "PK", "USD"}, {"India ", "PK", "USD"}, {"Brazil", "PK", "USD"}, {"", "PK", "USD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountryUtils::toIsoCode(QString::fromLatin1(c.name)), QString::fromLatin1(c.iso)) << c.name;
        EXPECT_EQ(CountryUtils::toCurrency(QString::fromLatin1(c.name)), QString::fromLatin1(c.currency)) << c.name;
    }
    const QStringList names = CountryUtils::countryNames();
    // 32 countries and "Other", the same names as in the table above down to "Other". A country
    // added to the list needs a row there and a new count here.
    EXPECT_EQ(names.size(), 33);
    EXPECT_EQ(names.first(), QStringLiteral("Pakistan"));
    EXPECT_EQ(names.last(), QStringLiteral("Other"));
    // Codes stand in the order in which the countries first use them, without repeats. Five
    // countries share EUR, so 32 countries give 28 codes, and the USD of "Other" is already there.
    EXPECT_EQ(CountryUtils::currencyCodes().join(' '),
              QStringLiteral("PKR INR BDT LKR NPR AED SAR QAR KWD BHD OMR JOD USD GBP CAD AUD EUR TRY EGP NGN KES ZAR "
                             "MYR IDR SGD CNY JPY KRW"));
}

}  // namespace
}  // namespace kesto
