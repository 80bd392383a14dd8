// Writes of the business's own row from the settings: the profile form's ten columns and the
// base currency. Every other column keeps its value.
#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

namespace kesto {

class AppDatabase;

struct CompanyProfile {
    QString name;
    QString ownerName;
    QString businessType;
    QString country;
    QString email;
    QString phone;
    QString location;
    QString baseCurrency;
    std::optional<QString> logoPath;  // none stays none
    QString invoiceFooterNote;
};

class CompanyProfileRepository {
public:
    // The choices of the profile form, in the order shown.
    static const QStringList& countries();
    static const QStringList& profileCurrencies();
    // The eight codes of the currency screen.
    static const QStringList& baseCurrencies();

    // Fails with "Company data not found" when the row is not there.
    static QFuture<void> saveProfile(AppDatabase& db, const QString& companyId, const CompanyProfile& profile);
    static QFuture<void> saveBaseCurrency(AppDatabase& db, const QString& companyId, const QString& code);
};

}  // namespace kesto
