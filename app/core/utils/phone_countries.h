// Countries offered by the phone field: English name, dial code and how many digits a national
// number of a fixed line or mobile there may have.
#pragma once

#include <QList>
#include <QString>

namespace kesto {

struct PhoneCountry {
    QString isoCode;  // "PK"
    QString name;     // "Pakistan"
    int dialCode = 0; // 92
    int minLength = 0;
    int maxLength = 0;
    bool mainOfCode = false;  // the country a shared dial code stands for (+1: United States)

    QString dialCodeText() const { return QLatin1Char('+') + QString::number(dialCode); }
    // The flag as its pair of regional indicator symbols.
    QString flag() const;
};

enum class PhoneLengthCheck { empty, tooShort, tooLong, fits };

class PhoneCountries {
public:
    // Every country, sorted by name.
    static const QList<PhoneCountry>& all();
    // By ISO code, any case; nullptr when unknown.
    static const PhoneCountry* find(const QString& isoCode);
    // Countries whose name contains the text (any case) or whose dial code contains its digits.
    static QList<PhoneCountry> search(const QString& text);
    // Splits "+923001234567" into its country and national part. The preferred country wins
    // when its dial code fits (several countries share +1); else the longest matching code,
    // and among equal codes the country that code stands for.
    static const PhoneCountry* countryOfFullNumber(const QString& fullNumber, const QString& preferredIso,
                                                   QString* nationalNumber);
    // Length rule of the national number (digits as typed).
    static PhoneLengthCheck checkLength(const PhoneCountry& country, const QString& nationalNumber);
};

}  // namespace kesto
