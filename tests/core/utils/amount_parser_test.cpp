/*
 * Checks the way from typed text to a number and back, mostly through tables of inputs with the
 * expected result. The plain parser yields a value or nothing; the field readers add a rule for
 * empty, zero, negative and too large input and answer with a value or a message key. The line
 * readers also take the other factor of the line, since the limit applies to the product. Quantity
 * text goes the other way, from number to digits.
 */
#include "core/utils/amount_parser.h"
#include "core/utils/quantity_text.h"

#include <gtest/gtest.h>
#include <cmath>

namespace kesto {
namespace {

TEST(AmountParser, AcceptsPlainDecimalNumbers) {
    const std::pair<const char*, double> cases[] = {
        {"0", 0.0},        {"12", 12.0},     {"1234.56", 1234.56}, {"-3.5", -3.5},  {"+7", 7.0},
        {".5", 0.5},       {"7.", 7.0},      {"  42.10 ", 42.1},   {"\t9\n", 9.0}, {"007", 7.0},
        {"1.5e3", 1500.0}, {"2E-2", 0.02},   {"-0", 0.0},          {"1e308", 1e308},
        {"0.000000001", 1e-9},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<double> value = parseAmount(QString::fromLatin1(text));
        // Asserted because the next line dereferences the value, which must not happen on an empty
        // optional.
        ASSERT_TRUE(value.has_value()) << '"' << text << '"';
        EXPECT_DOUBLE_EQ(*value, expected) << text;
    }
    // The sign needs its own check: -0.0 and 0.0 compare equal, so the "-0" row above would pass
    // even if the minus survived.
    EXPECT_FALSE(std::signbit(*parseAmount(QStringLiteral("-0.0"))));
}

TEST(AmountParser, RejectsNonFiniteAndGarbage) {
    // 1e400 is well formed but beyond the largest double, about 1.8e308, and must be refused
    // instead of coming back as infinity. Grouping marks are refused too, so "1,5" is never taken
    // for 15 or 1.5.
    const char* cases[] = {
        "", "   ", "nan", "NaN", "-nan", "inf", "-inf", "+Inf", "infinity", "Infinity", "-Infinity",
        "1e400", "-1e400", "1e", "e5", ".", "-", "+", "--1", "+-1", "1.2.3", "12abc", "abc12", "1 2",
        "1,000", "1,5", "0x10", "1_000", "$5", "5%", "١٢", "12\x01",
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "9999999999999999999999999999999999999999999999999999999",
    };
    // Read as UTF-8 because one case holds Arabic digits, which Latin-1 would turn into other
    // characters.
    for (const char* text : cases)
        EXPECT_FALSE(parseAmount(QString::fromUtf8(text)).has_value()) << '"' << text << '"';
    EXPECT_FALSE(parseAmount(QString()).has_value());
}

// What a form field takes: each text against its field's rule, with the key of the message a
// refusal shows on the field.
TEST(NumberReader, RefusesWhatTheFieldDoesNotTakeWithItsMessage) {
    // An empty field reads as 0 under this rule. The next rule sets no value for empty, so there
    // the same text is refused as not a number.
    const NumberRule price{.whenEmpty = 0.0};
    const NumberRule signedAmount{.negativeAllowed = true};
    // The scale multiplies the quantity before the limit is applied: 700000000 * 1400 = 9.8e11
    // passes, 1000000000 * 1400 = 1.4e12 does not. A negative is reported as negative even where
    // zero is also refused, so -1 and 0 get different messages.
    const NumberRule quantity{.zeroAllowed = false, .whenEmpty = 1.0, .scale = 1400.0};
    const struct {
        const char* text;
        NumberRule rule;
        double value;
        const char* error;
    } cases[] = {
        {"12.50", price, 12.5, ""},
        {"", price, 0, ""},
        {"  ", price, 0, ""},
        {"12,50", price, 0, "field_not_a_number"},
        {"1O", price, 0, "field_not_a_number"},
        {"ten", price, 0, "field_not_a_number"},
        {"2x", price, 0, "field_not_a_number"},
        {"nan", price, 0, "field_not_a_number"},
        {"-10", price, 0, "field_not_negative"},
        {"-10", signedAmount, -10, ""},
        {"", signedAmount, 0, "field_not_a_number"},
        {"999999999999.99", price, 999999999999.99, ""},
        {"1000000000000", price, 0, "field_beyond_books"},
        {"-1e13", signedAmount, 0, "field_beyond_books"},
        {"", quantity, 1, ""},
        {"2.5", quantity, 2.5, ""},
        {"0", quantity, 0, "field_above_zero"},
        {"-1", quantity, 0, "field_not_negative"},
        // 99999999999999999999 at 1,400.00 cannot be kept to the cent; neither can its value.
        {"99999999999999999999", quantity, 0, "field_beyond_books"},
        {"1000000000", quantity, 0, "field_beyond_books"},
        {"700000000", quantity, 700000000, ""},
    };
    for (const auto& c : cases) {
        const NumberReading read = readNumber(QString::fromLatin1(c.text), c.rule);
        EXPECT_EQ(read.error, QString::fromLatin1(c.error)) << '"' << c.text << '"';
        EXPECT_EQ(read.ok(), read.error.isEmpty());
        // The value counts only when the reading is ok; the 0 in the refused rows is a filler and
        // is not compared.
        if (read.ok()) {
            EXPECT_DOUBLE_EQ(read.value, c.value) << c.text;
        }
    }
    // A line: the quantity above zero, the price not negative, their product within the books.
    EXPECT_EQ(readLineQuantity(QStringLiteral("0"), 5).error, QStringLiteral("field_above_zero"));
    EXPECT_EQ(readLineQuantity(QStringLiteral("2x"), 5).error, QStringLiteral("field_not_a_number"));
    EXPECT_EQ(readLineQuantity(QStringLiteral("1e9"), 1400).error, QStringLiteral("field_beyond_books"));
    // The third argument is the quantity an empty field stands for.
    EXPECT_EQ(readLineQuantity(QString(), 1400, 1.0).value, 1.0);
    EXPECT_EQ(readUnitPrice(QStringLiteral("-1"), 2).error, QStringLiteral("field_not_negative"));
    // Each factor is within bounds alone, but 2e9 * 1e3 = 2e12 is not. A price of zero, unlike a
    // quantity of zero, is accepted.
    EXPECT_EQ(readUnitPrice(QStringLiteral("2e9"), 1e3).error, QStringLiteral("field_beyond_books"));
    EXPECT_TRUE(readUnitPrice(QStringLiteral("0"), 2).ok());
}

// Quantities as entered: no rounding, no trailing zeros, plain digits.
TEST(QuantityText, ReadsAsTheNumberEntered) {
    // 1e20 must come out in full digits with no exponent, and negative zero without its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {3, "3"}, {0, "0"}, {-0.0, "0"}, {0.125, "0.125"}, {2.6, "2.6"},
                 {1e20, "100000000000000000000"}, {-4, "-4"}, {1234.75, "1234.75"}};
    for (const auto& c : cases) EXPECT_EQ(quantityText(c.value), QString::fromLatin1(c.text)) << c.value;
}

}  // namespace
}  // namespace kesto
