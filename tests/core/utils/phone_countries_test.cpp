/*
 * Checks the phone country table and the lookups built on it: length rules, search, and splitting
 * a full number into country and national part. Lookups hand back a pointer that is null when
 * nothing matches, so the tests assert on it before reading through it. The table is also held
 * against the business country list, which ties the two together: a country added there needs an
 * entry here.
 */
#include "core/utils/country_utils.h"
#include "core/utils/phone_countries.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

// Lengths count the national digits without the dial code. Pakistan takes 9 or 10, so 8 is too
// short and 11 too long, while the US takes exactly 10. No digits at all is a result of its own,
// apart from too short.
TEST(PhoneCountries, LengthRulePerCountry) {
    struct Case {
        const char* iso;
        const char* national;
        PhoneLengthCheck expected;
    };
    const Case cases[] = {
        {"PK", "", PhoneLengthCheck::empty},
        {"PK", "30012345", PhoneLengthCheck::tooShort},
        {"PK", "300123456", PhoneLengthCheck::fits},
        {"PK", "3001234567", PhoneLengthCheck::fits},
        {"PK", "30012345678", PhoneLengthCheck::tooLong},
        {"US", "212555123", PhoneLengthCheck::tooShort},
        {"US", "2125551234", PhoneLengthCheck::fits},
        {"US", "21255512345", PhoneLengthCheck::tooLong},
        {"IN", "9876543210", PhoneLengthCheck::fits},
        {"IN", "98765432101", PhoneLengthCheck::tooLong},
        {"AE", "501234567", PhoneLengthCheck::fits},
        {"SA", "5123456789", PhoneLengthCheck::tooLong},
        {"FR", "612345678", PhoneLengthCheck::fits},
        {"FR", "61234567", PhoneLengthCheck::tooShort},
    };
    for (const Case& c : cases) {
        const PhoneCountry* country = PhoneCountries::find(QString::fromLatin1(c.iso));
        ASSERT_NE(country, nullptr) << c.iso;
        EXPECT_EQ(PhoneCountries::checkLength(*country, QString::fromLatin1(c.national)), c.expected)
            << c.iso << ' ' << c.national;
    }
}

TEST(PhoneCountries, TableIsCompleteAndSane) {
    const QList<PhoneCountry>& all = PhoneCountries::all();
    EXPECT_GT(all.size(), 200);
    for (int i = 0; i < all.size(); ++i) {
        const PhoneCountry& c = all[i];
        EXPECT_EQ(c.isoCode.size(), 2) << c.name.toStdString();
        EXPECT_GT(c.dialCode, 0) << c.name.toStdString();
        EXPECT_GE(c.minLength, 1) << c.name.toStdString();
        EXPECT_LE(c.minLength, c.maxLength) << c.name.toStdString();
        // Strictly rising names prove both the sort order and that no name occurs twice. The
        // comparison goes by character code, not by the rules of a language.
        if (i > 0) {
            EXPECT_LT(all[i - 1].name, c.name);
        }
    }
    // Every country a business can be set up in is offered by the phone field.
    for (const QString& name : CountryUtils::countryNames())
        EXPECT_NE(PhoneCountries::find(CountryUtils::toIsoCode(name)), nullptr) << name.toStdString();
    // Unlike the country name lookups, this one ignores case.
    const PhoneCountry* pk = PhoneCountries::find(QStringLiteral("pk"));
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->name, QStringLiteral("Pakistan"));
    EXPECT_EQ(pk->dialCodeText(), QStringLiteral("+92"));
    EXPECT_EQ(pk->flag(), QStringLiteral("🇵🇰"));
    EXPECT_EQ(PhoneCountries::find(QStringLiteral("ZZ")), nullptr);
}

TEST(PhoneCountries, SearchByNameOrDialCode) {
    auto isos = [](const QString& text) {
        QStringList list;
        for (const PhoneCountry& c : PhoneCountries::search(text)) list.append(c.isoCode);
        return list;
    };
    // Comparing the whole list shows that a part of a name, in lower case, finds this one country
    // and no other.
    EXPECT_EQ(isos(QStringLiteral("pakis")), QStringList{QStringLiteral("PK")});
    EXPECT_TRUE(isos(QStringLiteral("+971")).contains(QStringLiteral("AE")));
    EXPECT_TRUE(isos(QStringLiteral("44")).contains(QStringLiteral("GB")));
    EXPECT_TRUE(isos(QStringLiteral("UNITED")).contains(QStringLiteral("US")));
    EXPECT_TRUE(isos(QStringLiteral("qqqq")).isEmpty());
    // An empty search filters nothing out.
    EXPECT_EQ(isos(QString()).size(), PhoneCountries::all().size());
}

// The preferred country decides just between countries that share a dial code. With CA preferred,
// +1 416... goes to Canada, but +92... stays Pakistan even when US is preferred. Without a leading
// plus the text is not a full number, whatever the preference, and a plus alone matches no
// country.
TEST(PhoneCountries, SplitsAFullNumber) {
    struct Case {
        const char* full;
        const char* preferred;
        const char* iso;  // nullptr: not a full number
        const char* national;
    };
    const Case cases[] = {
        {"+923001234567", "", "PK", "3001234567"},
        {"+923001234567", "US", "PK", "3001234567"},
        {"+12125551234", "", "US", "2125551234"},   // the country +1 stands for
        {"+14165551234", "CA", "CA", "4165551234"}, // unless the caller's country shares the code
        {"+971501234567", "", "AE", "501234567"},   // longest code, not +97x
        {"3001234567", "PK", nullptr, ""},
        {"+", "", nullptr, ""},
    };
    for (const Case& c : cases) {
        QString national;
        const PhoneCountry* country = PhoneCountries::countryOfFullNumber(
            QString::fromLatin1(c.full), QString::fromLatin1(c.preferred), &national);
        // For a rejected number the null result is the whole check; what the national text then
        // holds is left open.
        if (!c.iso) {
            EXPECT_EQ(country, nullptr) << c.full;
            continue;
        }
        ASSERT_NE(country, nullptr) << c.full;
        EXPECT_EQ(country->isoCode, QString::fromLatin1(c.iso)) << c.full;
        EXPECT_EQ(national, QString::fromLatin1(c.national)) << c.full;
    }
}

}  // namespace
}  // namespace kesto
