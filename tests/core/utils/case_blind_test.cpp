// The case-blind search answers as Qt's own does, on its quick ASCII path and off it.
#include "core/utils/case_blind.h"

#include <QString>
#include <gtest/gtest.h>
#include <random>

namespace kesto {
namespace {

TEST(CaseBlindTest, AnswersAsQtsCaseInsensitiveSearch) {
    const struct {
        const char* haystack;
        const char* needle;
    } cases[] = {
        {"INV-2026-0007", "inv-2026"}, {"INV-2026-0007", "0007"},   {"INV-2026-0007", "07x"},
        {"INV-2026-0007", ""},         {"", ""},                   {"", "a"},
        {"ab", "abc"},                 {"aaab", "aab"},            {"Green Valley", "VALLEY"},
        {"Green Valley", "valley "},   {" trader", " t"},          {"[x]^_`", "^_`"},
        {"@AZ[", "`az{"},              // the neighbours of the letters do not fold
        {"\u212Aelvin", "kelvin"},     // the Kelvin sign folds to k
        {"\u017Fun", "sun"},           // the long s folds to s
        {"Straße", "STRASSE"},         {"Straße", "straße"},       {"İstanbul", "istanbul"},
        {"فاتورة مدفوعة", "مدفوعة"},    {"فاتورة INV-1", "inv-1"},  {"INV-1", "فا"},
    };
    for (const auto& c : cases) {
        const QString haystack = QString::fromUtf8(c.haystack), needle = QString::fromUtf8(c.needle);
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(containsCaseBlind(haystack, needle), haystack.contains(needle, Qt::CaseInsensitive));
        EXPECT_EQ(containsCaseBlind(haystack, needle.toLower()), haystack.contains(needle.toLower(), Qt::CaseInsensitive));
    }
}

// Many short texts over a small alphabet (upper and lower letters, digits, marks, one letter
// beyond ASCII), so that near-matches, overlaps and ends are all met.
TEST(CaseBlindTest, AgreesWithQtOnManyGeneratedTexts) {
    const QString alphabet = QStringLiteral("aAbB-1\u00E9\u00C9");
    std::mt19937 random(7);
    auto text = [&](int most) {
        QString s;
        const int length = int(random() % unsigned(most + 1));
        for (int i = 0; i < length; ++i) s += alphabet[qsizetype(random() % unsigned(alphabet.size()))];
        return s;
    };
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        const QString haystack = text(9), needle = text(3);
        const bool expected = haystack.contains(needle, Qt::CaseInsensitive);
        ASSERT_EQ(containsCaseBlind(haystack, needle), expected) << haystack.toStdString() << " / " << needle.toStdString();
        found += expected;
    }
    EXPECT_GT(found, 2000);
    EXPECT_LT(found, 18000);
}

}  // namespace
}  // namespace kesto
