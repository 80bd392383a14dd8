/*
 * Fixed choice lists for a business profile, and two writes to the company's row. Both writes are
 * handed to the database as work, find the row by id and throw unless exactly one row was updated.
 * saveProfile writes the base currency along with the other details, so both methods set that
 * column and the later write stands.
 */
#include "features/settings/data/company_profile.h"

#include "core/database/app_database.h"
#include "core/utils/app_exception.h"

namespace kesto {

const QStringList& CompanyProfileRepository::countries() {
    static const QStringList list = {
        "Pakistan", "India",  "Bangladesh", "Sri Lanka", "Nepal",       "UAE",         "Saudi Arabia",
        "Qatar",    "Kuwait", "Bahrain",    "Oman",      "Jordan",      "USA",         "UK",
        "Canada",   "Australia", "Germany", "France",    "Italy",       "Spain",       "Netherlands",
        "Turkey",   "Egypt",  "Nigeria",    "Kenya",     "South Africa", "Malaysia",   "Indonesia",
        "Singapore", "China", "Japan",      "South Korea", "Other"};
    return list;
}

// Does not pair with countries() by index: the five euro countries share one EUR and "Other" has
// no code, so 33 countries give 28 codes. Position 17, counted from 0, is France there and TRY
// here.
const QStringList& CompanyProfileRepository::profileCurrencies() {
    static const QStringList list = {"PKR", "INR", "BDT", "LKR", "NPR", "AED", "SAR", "QAR", "KWD", "BHD",
                                     "OMR", "JOD", "USD", "GBP", "CAD", "AUD", "EUR", "TRY", "EGP", "NGN",
                                     "KES", "ZAR", "MYR", "IDR", "SGD", "CNY", "JPY", "KRW"};
    return list;
}

// A subset of profileCurrencies(): each of these eight codes is in that list too, but not the
// reverse, BDT for one.
const QStringList& CompanyProfileRepository::baseCurrencies() {
    static const QStringList list = {"PKR", "USD", "EUR", "GBP", "AED", "SAR", "INR", "JPY"};
    return list;
}

QFuture<void> CompanyProfileRepository::saveProfile(AppDatabase& db, const QString& companyId,
                                                    const CompanyProfile& p) {
    // The id and profile are copied into the work, but db is captured by reference and must
    // outlive it.
    return db.run([&db, companyId, p](Connection& c) {
        const int changed = c.update(db.companies(),
                                     CompaniesCompanion{.name = p.name,
                                                        .ownerName = std::optional<QString>(p.ownerName),
                                                        .businessType = std::optional<QString>(p.businessType),
                                                        .country = p.country,
                                                        .phone = std::optional<QString>(p.phone),
                                                        .email = std::optional<QString>(p.email),
                                                        .location = std::optional<QString>(p.location),
                                                        .logoPath = p.logoPath,
                                                        .baseCurrency = p.baseCurrency,
                                                        .invoiceFooterNote = std::optional<QString>(p.invoiceFooterNote)},
                                     db.companies().id().equals(companyId));
        // An id that matches no row gives 0. The throw happens inside the work, not in the call to
        // saveProfile itself.
        if (changed != 1) throw AppException(QStringLiteral("Company data not found"));
    });
}

QFuture<void> CompanyProfileRepository::saveBaseCurrency(AppDatabase& db, const QString& companyId,
                                                         const QString& code) {
    return db.run([&db, companyId, code](Connection& c) {
        // The companion names the base currency alone, so the caller needs no other profile
        // values. The code is not compared with either currency list.
        const int changed =
            c.update(db.companies(), CompaniesCompanion{.baseCurrency = code}, db.companies().id().equals(companyId));
        if (changed != 1) throw AppException(QStringLiteral("Company data not found"));
    });
}

}  // namespace kesto
