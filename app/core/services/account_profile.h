// One saved business account of this device. Immutable; two profiles are the same account
// when their companyId matches, whatever the other fields say.
#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kesto {

struct AccountProfile {
    QString userId;
    QString companyId;
    QString email;
    std::optional<QString> authToken;
    QString displayName;
    std::optional<QString> avatarPath;
    std::optional<QString> businessType;
    qint64 lastUsedTimestamp = 0;

    // The eight fields in their stored order; a null stays a JSON null.
    QList<std::pair<QString, QJsonValue>> toMap() const;
    // Compact JSON of toMap with the keys in that order (QJsonObject would sort them).
    QByteArray toJson() const;
    // Throws AppException when a field holds a value of the wrong JSON type.
    static AccountProfile fromMap(const QJsonObject& map);
    AccountProfile copyWith(qint64 newLastUsedTimestamp) const;

    friend bool operator==(const AccountProfile& a, const AccountProfile& b) { return a.companyId == b.companyId; }
};

inline size_t qHash(const AccountProfile& profile, size_t seed = 0) { return qHash(profile.companyId, seed); }

// Compact JSON array of the profiles, in list order.
QByteArray encodeAccountList(const QList<AccountProfile>& profiles);

}  // namespace kesto

template <>
struct std::hash<kesto::AccountProfile> {
    size_t operator()(const kesto::AccountProfile& p) const noexcept { return qHash(p.companyId); }
};
