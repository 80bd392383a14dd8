// Values crossing the boundary to SQLite: what a write binds (SqlValue) and what a read gets
// back (StoredValue). Every value reaches SQL as a bound parameter, never as statement text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace kesto {

// The value types of the schema. BOOLEAN is stored as INTEGER 0/1.
enum class ValueType { Text, Integer, Real, Boolean };

// What a column holds in the file: NULL, an integer, a real, a text or (never in this schema)
// a blob.
using StoredValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const StoredValue& v) { return std::holds_alternative<std::monostate>(v); }

// One typed value bound for one column; it may be NULL. Booleans bind as 1 or 0.
class SqlValue {
public:
    using Value = std::variant<std::monostate, QString, double, qint64, bool>;

    SqlValue() = default;  // a NULL text
    SqlValue(ValueType type, Value value) : m_type(type), m_value(std::move(value)) {}

    static SqlValue null(ValueType type) { return SqlValue(type, std::monostate{}); }
    static SqlValue text(QString v) { return SqlValue(ValueType::Text, std::move(v)); }
    static SqlValue integer(qint64 v) { return SqlValue(ValueType::Integer, v); }
    static SqlValue real(double v) { return SqlValue(ValueType::Real, v); }
    static SqlValue boolean(bool v) { return SqlValue(ValueType::Boolean, v); }

    ValueType type() const { return m_type; }
    const Value& value() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

    // Equal when the values are equal (the type tag follows from the column).
    friend bool operator==(const SqlValue& a, const SqlValue& b) { return a.m_value == b.m_value; }

    // Readable form for messages and debugging: NULL, 'text', 1.0, 3, true.
    QString toString() const;

private:
    ValueType m_type = ValueType::Text;
    Value m_value;
};

size_t qHash(const SqlValue& v, size_t seed = 0);

using SqlParams = QList<SqlValue>;

// A value bound from the caller's own storage, for loops that bind many rows: a text is UTF-8
// bytes that must stay valid until the statement has run.
struct BorrowedValue {
    enum Kind : quint8 { Null, Text, Real, Integer };
    Kind kind = Null;
    int size = 0;
    const char* text = nullptr;
    double real = 0;
    qint64 integer = 0;

    static BorrowedValue null() { return {}; }
    static BorrowedValue utf8(const char* bytes, qsizetype length) { return {Text, int(length), bytes, 0, 0}; }
    static BorrowedValue number(double v) { return {Real, 0, nullptr, v, 0}; }
    static BorrowedValue whole(qint64 v) { return {Integer, 0, nullptr, 0, v}; }
};

// Prints a double the way the row records do: integral values keep ".0" (1.0), others use the
// shortest form that reads back to the same number.
QString formatReal(double v);

}  // namespace kesto
