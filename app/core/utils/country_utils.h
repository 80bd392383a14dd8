// The countries a business can be set up in, with the ISO code the phone field preselects and
// the base currency a new business takes. Lookups are exact and case-sensitive.
#pragma once

#include <QString>
#include <QStringList>

namespace kesto {

class CountryUtils {
public:
    // Two-letter ISO 3166 code; "PK" for a name not in the table.
    static QString toIsoCode(const QString& countryName);
    // Three-letter ISO 4217 code; "USD" for a name not in the table (and for "Other").
    static QString toCurrency(const QString& countryName);
    // The names offered when a business is created or edited, in the order shown.
    static QStringList countryNames();
    // The base currencies of those countries, each once, in the same order (28 codes).
    static QStringList currencyCodes();
};

}  // namespace kesto
