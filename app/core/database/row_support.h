// Helpers shared by the generated row records and companions: printing, hashing, JSON.
#pragma once

#include "core/database/field_value.h"
#include "core/database/row_source.h"
#include "core/database/sql_value.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <functional>
#include <optional>

namespace kesto {

// The converter toJson passes each value through; the default returns it unchanged.
using JsonValueCodec = std::function<QJsonValue(const QJsonValue&)>;

namespace rows {

// Printed like the row records print: null, 1.0, true, text as it is.
inline QString print(const QString& v) { return v; }
inline QString print(double v) { return formatReal(v); }
inline QString print(qint64 v) { return QString::number(v); }
inline QString print(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
template <typename T>
QString print(const std::optional<T>& v) {
    return v ? print(*v) : QStringLiteral("null");
}

template <typename T>
QString print(const FieldValue<T>& f) {
    return f.present() ? QStringLiteral("Value(") + print(f.value()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

inline QJsonValue json(const QString& v) { return v; }
inline QJsonValue json(double v) { return v; }
inline QJsonValue json(qint64 v) { return v; }
inline QJsonValue json(bool v) { return v; }
template <typename T>
QJsonValue json(const std::optional<T>& v) {
    return v ? json(*v) : QJsonValue(QJsonValue::Null);
}

// Hashes agree with ==: 0.0 and -0.0 hash alike.
inline size_t hashValue(const QString& v, size_t seed) { return ::qHash(v, seed); }
inline size_t hashValue(double v, size_t seed) { return ::qHash(v == 0.0 ? 0.0 : v, seed); }
inline size_t hashValue(qint64 v, size_t seed) { return ::qHash(v, seed); }
inline size_t hashValue(bool v, size_t seed) { return ::qHash(v, seed); }
template <typename T>
size_t hashValue(const std::optional<T>& v, size_t seed) {
    return v ? hashValue(*v, seed ^ 0x9e3779b9u) : ::qHash(0, seed);
}

// Order-sensitive combination of the fields' hashes.
template <typename... Ts>
size_t hashFields(size_t seed, const Ts&... fields) {
    size_t h = seed;
    ((h = h * 31 + hashValue(fields, 0)), ...);
    return h;
}

template <typename T>
void addIfPresent(ColumnMap& map, const QString& column, ValueType type, const FieldValue<T>& f) {
    if (f.present()) map.add(column, SqlValue(type, f.value()));
}
template <typename T>
void addIfPresent(ColumnMap& map, const QString& column, ValueType type, const FieldValue<std::optional<T>>& f) {
    if (!f.present()) return;
    map.add(column, f.value() ? SqlValue(type, *f.value()) : SqlValue::null(type));
}

}  // namespace rows
}  // namespace kesto
