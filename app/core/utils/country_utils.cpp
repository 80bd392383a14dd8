/*
 * Answers country lookups from one table held in memory, so a country's ISO code, its currency and
 * the names offered for choice come from the same rows. The two lookups by name go through find()
 * and supply their own defaults when it gives nullptr. The two lists walk the table from top to
 * bottom, so the order of its rows is the order a user sees.
 */
#include "core/utils/country_utils.h"

#include <array>

namespace kesto {

namespace {

struct Country {
    const char16_t* name;
    const char16_t* iso;
    // Tested by both readers before use: toCurrency turns nullptr into "USD", currencyCodes leaves
    // the row out.
    const char16_t* currency;  // nullptr: the default applies
};

// The size is fixed in the type: raise 33 when adding a row. With too few initializers the last
// elements would hold null names, which find() and countryNames() read without a check.
constexpr std::array<Country, 33> countries{{
    {u"Pakistan", u"PK", u"PKR"},     {u"India", u"IN", u"INR"},
    {u"Bangladesh", u"BD", u"BDT"},   {u"Sri Lanka", u"LK", u"LKR"},
    {u"Nepal", u"NP", u"NPR"},        {u"UAE", u"AE", u"AED"},
    {u"Saudi Arabia", u"SA", u"SAR"}, {u"Qatar", u"QA", u"QAR"},
    {u"Kuwait", u"KW", u"KWD"},       {u"Bahrain", u"BH", u"BHD"},
    {u"Oman", u"OM", u"OMR"},         {u"Jordan", u"JO", u"JOD"},
    {u"USA", u"US", u"USD"},          {u"UK", u"GB", u"GBP"},
    {u"Canada", u"CA", u"CAD"},       {u"Australia", u"AU", u"AUD"},
    {u"Germany", u"DE", u"EUR"},      {u"France", u"FR", u"EUR"},
    {u"Italy", u"IT", u"EUR"},        {u"Spain", u"ES", u"EUR"},
    {u"Netherlands", u"NL", u"EUR"},  {u"Turkey", u"TR", u"TRY"},
    {u"Egypt", u"EG", u"EGP"},        {u"Nigeria", u"NG", u"NGN"},
    {u"Kenya", u"KE", u"KES"},        {u"South Africa", u"ZA", u"ZAR"},
    {u"Malaysia", u"MY", u"MYR"},     {u"Indonesia", u"ID", u"IDR"},
    {u"Singapore", u"SG", u"SGD"},    {u"China", u"CN", u"CNY"},
    {u"Japan", u"JP", u"JPY"},        {u"South Korea", u"KR", u"KRW"},
    {u"Other", u"PK", nullptr},
}};

// The pointer leads into the static table, so it stays valid and nobody frees it.
const Country* find(const QString& name) {
    for (const Country& c : countries)
        if (name == QStringView(c.name)) return &c;
    return nullptr;
}

}  // namespace

QString CountryUtils::toIsoCode(const QString& countryName) {
    const Country* c = find(countryName);
    return c ? QString::fromUtf16(c->iso) : QStringLiteral("PK");
}

// Two cases end in "USD": a name that is not found and a row without a currency, which is how
// "Other" gets it.
QString CountryUtils::toCurrency(const QString& countryName) {
    const Country* c = find(countryName);
    return c && c->currency ? QString::fromUtf16(c->currency) : QStringLiteral("USD");
}

QStringList CountryUtils::countryNames() {
    QStringList names;
    names.reserve(int(countries.size()));
    for (const Country& c : countries) names.append(QString::fromUtf16(c.name));
    return names;
}

QStringList CountryUtils::currencyCodes() {
    QStringList codes;
    // Repeats are dropped at their first occurrence: Germany adds "EUR", and France, Italy, Spain
    // and the Netherlands then add nothing.
    for (const Country& c : countries)
        if (c.currency && !codes.contains(QStringView(c.currency))) codes.append(QString::fromUtf16(c.currency));
    return codes;
}

}  // namespace kesto
