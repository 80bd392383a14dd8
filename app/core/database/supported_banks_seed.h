// The built-in list of supported banks that fills the supported_banks table.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kesto {

// One entry of the built-in bank list. Only the Pakistani entries carry a logo address; the
// others have none, which the table stores as NULL. The other texts are always present and
// may be empty (a bank without a SWIFT code, a website left unknown).
struct SupportedBankSeed {
    QString name;
    QString country;
    std::optional<QString> logoUrl;
    QString swiftCode;
    QString bankType;
    QString website;

    bool operator==(const SupportedBankSeed&) const = default;
};

// The resource path of the list.
inline constexpr const char* kSupportedBanksResourcePath = ":/kesto/database/supported_banks.json";

// The entries of the built-in list, in file order. Throws std::runtime_error when the resource
// is missing or malformed, so a broken build fails the database opening instead of seeding a
// partial list.
QList<SupportedBankSeed> loadSupportedBankSeeds();

// Parses a list in the resource's form. Throws std::runtime_error naming the first bad entry.
QList<SupportedBankSeed> parseSupportedBankSeeds(const QByteArray& json);

}  // namespace kesto
