/*
 * Holds the phone field's countries in a compile-time table and turns it, on first use, into one
 * shared list that the lookups walk. Pointers handed out by find() and countryOfFullNumber() lead
 * into that list, which is never changed afterwards, so callers may keep them but must not delete
 * them.
 */
#include "core/utils/phone_countries.h"

namespace kesto {

namespace {

struct Row {
    const char16_t* name;
    const char16_t* iso;
    int dial, min, max;
    bool mainOfCode;
};

constexpr Row countryRows[] = {
#include "core/utils/phone_countries_data.inc"
};

}  // namespace

QString PhoneCountry::flag() const {
    QString text;
    for (QChar c : isoCode) {
        // Moves a letter by its distance from A: "PK" gives 0x1F1E6 + 15 and 0x1F1E6 + 10. The
        // code must consist of the letters A to Z. These symbols lie beyond 16 bits, hence
        // fromUcs4.
        const char32_t indicator = 0x1F1E6 + char32_t(c.toUpper().unicode() - u'A');
        text += QString::fromUcs4(&indicator, 1);
    }
    return text;
}

const QList<PhoneCountry>& PhoneCountries::all() {
    static const QList<PhoneCountry> countries = [] {
        QList<PhoneCountry> list;
        for (const Row& r : countryRows)
            list.append({QString::fromUtf16(r.iso), QString::fromUtf16(r.name), r.dial, r.min, r.max, r.mainOfCode});
        return list;
    }();
    return countries;
}

const PhoneCountry* PhoneCountries::find(const QString& isoCode) {
    for (const PhoneCountry& c : all())
        if (c.isoCode.compare(isoCode, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QList<PhoneCountry> PhoneCountries::search(const QString& text) {
    const QString needle = text.trimmed();
    QString digits = needle;
    if (digits.startsWith(QLatin1Char('+'))) digits.remove(0, 1);
    QList<PhoneCountry> found;
    for (const PhoneCountry& c : all()) {
        // Blank text matches the whole list. The digits need their own emptiness test because a
        // lone "+" leaves none, and an empty string is contained in any dial code.
        if (needle.isEmpty() || c.name.contains(needle, Qt::CaseInsensitive)
            || (!digits.isEmpty() && QString::number(c.dialCode).contains(digits)))
            found.append(c);
    }
    return found;
}

const PhoneCountry* PhoneCountries::countryOfFullNumber(const QString& fullNumber, const QString& preferredIso,
                                                         QString* nationalNumber) {
    if (!fullNumber.startsWith(QLatin1Char('+'))) return nullptr;
    const QString digits = fullNumber.mid(1);
    const PhoneCountry* best = nullptr;
    const PhoneCountry* preferred = find(preferredIso);
    // A fitting preferred country ends the matter, even if another country has a longer matching
    // code.
    if (preferred && digits.startsWith(QString::number(preferred->dialCode))) {
        best = preferred;
    } else {
        for (const PhoneCountry& c : all()) {
            const QString code = QString::number(c.dialCode);
            if (!digits.startsWith(code)) continue;
            const qsizetype bestSize = best ? QString::number(best->dialCode).size() : 0;
            // An equally long code replaces the earlier find only if its country is the main one;
            // otherwise the first in the list stays.
            if (code.size() > bestSize || (code.size() == bestSize && c.mainOfCode)) best = &c;
        }
    }
    // "+923001234567" split at 92 gives "3001234567". Without a match the caller's string is left
    // untouched, and a null pointer is allowed when only the country is wanted.
    if (best && nationalNumber) *nationalNumber = digits.mid(QString::number(best->dialCode).size());
    return best;
}

PhoneLengthCheck PhoneCountries::checkLength(const PhoneCountry& country, const QString& nationalNumber) {
    // Counts characters without checking that they are digits, so separators must be removed
    // beforehand. Both limits are inclusive.
    const qsizetype length = nationalNumber.size();
    if (length == 0) return PhoneLengthCheck::empty;
    if (length < country.minLength) return PhoneLengthCheck::tooShort;
    if (length > country.maxLength) return PhoneLengthCheck::tooLong;
    return PhoneLengthCheck::fits;
}

}  // namespace kesto
