#include "core/utils/amount_parser.h"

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
        ASSERT_TRUE(value.has_value()) << '"' << text << '"';
        EXPECT_DOUBLE_EQ(*value, expected) << text;
    }
    EXPECT_FALSE(std::signbit(*parseAmount(QStringLiteral("-0.0"))));
}

TEST(AmountParser, RejectsNonFiniteAndGarbage) {
    const char* cases[] = {
        "", "   ", "nan", "NaN", "-nan", "inf", "-inf", "+Inf", "infinity", "Infinity", "-Infinity",
        "1e400", "-1e400", "1e", "e5", ".", "-", "+", "--1", "+-1", "1.2.3", "12abc", "abc12", "1 2",
        "1,000", "1,5", "0x10", "1_000", "$5", "5%", "١٢", "12\x01",
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "9999999999999999999999999999999999999999999999999999999",
    };
    for (const char* text : cases)
        EXPECT_FALSE(parseAmount(QString::fromUtf8(text)).has_value()) << '"' << text << '"';
    EXPECT_FALSE(parseAmount(QString()).has_value());
}

}  // namespace
}  // namespace kesto
