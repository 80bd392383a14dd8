// A stored phone number split into its country and national part, with the first byte picking
// the preferred country: the parts always make the number again, and the length rule and the
// country search take any text.
#include "core/utils/phone_countries.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kesto;
    if (size == 0) return 0;
    const QList<PhoneCountry>& countries = PhoneCountries::all();
    const QString preferred = countries.at(data[0] % countries.size()).isoCode;
    const QString number = fuzz::utf8Text(data + 1, size - 1);
    QString national;
    if (const PhoneCountry* c = PhoneCountries::countryOfFullNumber(number, preferred, &national)) {
        fuzz::check(QLatin1Char('+') + QString::number(c->dialCode) + national == number, "parts that do not make the number");
        PhoneCountries::checkLength(*c, national);
    }
    PhoneCountries::search(number);
    PhoneCountries::find(number);
    return 0;
}
