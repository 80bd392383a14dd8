/*
 * Turns saved business accounts into compact JSON and back. Writing runs from encodeAccountList
 * through toJson to toMap, whose pair list fixes the key order, and encodeValue renders each key
 * and value. Reading starts at fromMap, which takes an already parsed object, fills in defaults
 * for absent fields and throws on values of the wrong type. An absent optional field is written as
 * null and read back as nullopt, so both directions agree.
 */
#include "core/services/account_profile.h"

#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace kesto {
namespace {

QJsonValue orNull(const std::optional<QString>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

// One JSON value in compact form. Qt escapes strings the standard way; wrapping the value in
// an array is the only public road to that encoder for a lone value.
QByteArray encodeValue(const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) return QByteArrayLiteral("null");
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers below 2^53 in magnitude survive the trip through double unchanged, so they
        // are printed as plain digits: 1700000000000 gives those 13 digits, with no exponent.
        // Fractions and larger numbers go on to Qt's encoder.
        if (std::trunc(d) == d && std::abs(d) < 9007199254740992.0) return QByteArray::number(value.toInteger());
    }
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's two brackets: ["abc"] leaves "abc" with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

// Absent and null both give nullopt, so the caller picks the default. Other types throw, because
// toString would quietly turn a number into an empty text.
std::optional<QString> optionalText(const QJsonObject& map, const QString& key) {
    const QJsonValue value = map.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString())
        throw AppException(QStringLiteral("Saved account field '%1' is not a text").arg(key));
    return value.toString();
}

}  // namespace

QList<std::pair<QString, QJsonValue>> AccountProfile::toMap() const {
    return {
        {QStringLiteral("userId"), userId},
        {QStringLiteral("companyId"), companyId},
        {QStringLiteral("email"), email},
        {QStringLiteral("authToken"), orNull(authToken)},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("avatarPath"), orNull(avatarPath)},
        {QStringLiteral("businessType"), orNull(businessType)},
        {QStringLiteral("lastUsedTimestamp"), QJsonValue(lastUsedTimestamp)},
    };
}

QByteArray AccountProfile::toJson() const {
    QByteArray out = "{";
    bool first = true;
    for (const auto& [key, value] : toMap()) {
        if (!first) out += ',';
        first = false;
        out += encodeValue(key);
        out += ':';
        out += encodeValue(value);
    }
    out += '}';
    return out;
}

AccountProfile AccountProfile::fromMap(const QJsonObject& map) {
    AccountProfile p;
    p.userId = optionalText(map, QStringLiteral("userId")).value_or(QString());
    p.companyId = optionalText(map, QStringLiteral("companyId")).value_or(QString());
    p.email = optionalText(map, QStringLiteral("email")).value_or(QString());
    p.authToken = optionalText(map, QStringLiteral("authToken"));
    // The default stands in for an absent or null name only; a saved empty text stays empty.
    p.displayName = optionalText(map, QStringLiteral("displayName")).value_or(QStringLiteral("Business"));
    p.avatarPath = optionalText(map, QStringLiteral("avatarPath"));
    p.businessType = optionalText(map, QStringLiteral("businessType"));
    // An absent or null stamp keeps the member's default of 0, while a text such as "12" is
    // refused, not parsed.
    const QJsonValue stamp = map.value(QStringLiteral("lastUsedTimestamp"));
    if (stamp.isDouble()) {
        // A stamp of 12.9 becomes 12 and -12.9 becomes -12. The upper bound below is strict
        // because the largest qint64 rounds up to 2^63 as a double, and casting that back would
        // overflow.
        const double d = std::trunc(stamp.toDouble());
        // Integral JSON numbers keep their exact 64-bit value; fractions are cut toward zero.
        if (stamp.toDouble() == d && std::abs(d) < 9007199254740992.0)
            p.lastUsedTimestamp = stamp.toInteger();
        else if (std::isfinite(d) && d >= double(std::numeric_limits<qint64>::min()) &&
                 d < double(std::numeric_limits<qint64>::max()))
            p.lastUsedTimestamp = static_cast<qint64>(d);
        else
            throw AppException(QStringLiteral("Saved account field 'lastUsedTimestamp' is out of range"));
    } else if (!stamp.isUndefined() && !stamp.isNull()) {
        throw AppException(QStringLiteral("Saved account field 'lastUsedTimestamp' is not a number"));
    }
    return p;
}

// Equality and hashing look at companyId alone, so the copy still equals the original despite its
// new stamp.
AccountProfile AccountProfile::copyWith(qint64 newLastUsedTimestamp) const {
    AccountProfile copy = *this;
    copy.lastUsedTimestamp = newLastUsedTimestamp;
    return copy;
}

// An empty list gives []. The text is joined by hand because QJsonObject elements would lose the
// key order of toMap.
QByteArray encodeAccountList(const QList<AccountProfile>& profiles) {
    QByteArray out = "[";
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        if (i) out += ',';
        out += profiles.at(i).toJson();
    }
    out += ']';
    return out;
}

}  // namespace kesto
