// Tables and columns of the schema. Every table class (generated, see schema.tables) derives
// from TableDescriptor; its column members are Column<T> objects used to build conditions,
// orderings and joins. Table and column objects are immutable and may be used from any thread.
#pragma once

#include "core/database/database_errors.h"
#include "core/database/expression.h"
#include "core/database/result_set.h"
#include "core/database/row_source.h"
#include "core/database/sql_value.h"

#include <QList>
#include <QString>
#include <optional>
#include <type_traits>

namespace kesto {

class Database;

// The outcome of an integrity check: the failing fields, each with its reason.
class IntegrityReport {
public:
    struct Entry {
        QString field;
        QString reason;
    };
    void add(QString field, QString reason) { m_entries.append({std::move(field), std::move(reason)}); }
    bool isValid() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    // Throws IntegrityError naming `source` when the report is not valid.
    void throwIfInvalid(const RowSource& source) const;

private:
    QList<Entry> m_entries;
};

// An insert or update that failed the integrity check; nothing was written.
class IntegrityError : public DatabaseError {
public:
    explicit IntegrityError(const QString& message);
    // "Sorry, <row> cannot be used for that because: \n• field: reason\n..."
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ColumnDescriptor {
public:
    ColumnDescriptor(QString tableName, QString name, QString fieldName, ValueType type, bool nullable,
                     std::optional<SqlValue> defaultValue = {}, QString references = {});

    const QString& name() const { return m_name; }
    // The alias of the owning table object if it has one, else the table's SQL name.
    const QString& tableName() const { return m_tableName; }
    const QString& fieldName() const { return m_fieldName; }
    ValueType type() const { return m_type; }
    bool isNullable() const { return m_nullable; }
    const std::optional<SqlValue>& defaultValue() const { return m_default; }
    // REFERENCES ... or the CHECK of a boolean column; empty when none.
    const QString& constraint() const { return m_constraint; }
    bool isRequiredOnInsert() const { return !m_nullable && !m_default; }

    // The column's piece of CREATE TABLE.
    QString definition() const;
    // "name" in a statement over one table, "table"."name" in a join.
    QString reference(bool qualified) const;
    // The result name of the column in a joined select: table.name.
    QString resultName() const { return m_tableName + QLatin1Char('.') + m_name; }
    Expression expression() const { return Expression::column(m_tableName, m_name); }

    Expression isNull() const;
    Expression isNotNull() const;
    Expression equalsExp(const ColumnDescriptor& other) const;
    Expression count() const;  // COUNT(column)
    OrderingTerm asc() const { return {expression(), false}; }
    OrderingTerm desc() const { return {expression(), true}; }

    friend bool operator==(const ColumnDescriptor& a, const ColumnDescriptor& b) {
        return a.m_tableName == b.m_tableName && a.m_name == b.m_name;
    }

protected:
    Expression compare(const char* op, SqlValue value) const;

private:
    QString m_tableName, m_name, m_fieldName;
    ValueType m_type;
    bool m_nullable;
    std::optional<SqlValue> m_default;
    QString m_constraint;
};

size_t qHash(const ColumnDescriptor& c, size_t seed = 0);

// The SQL value of a C++ value of a column type.
inline SqlValue toSqlValue(const QString& v) { return SqlValue::text(v); }
inline SqlValue toSqlValue(double v) { return SqlValue::real(v); }
inline SqlValue toSqlValue(qint64 v) { return SqlValue::integer(v); }
inline SqlValue toSqlValue(bool v) { return SqlValue::boolean(v); }
template <typename T>
SqlValue toSqlValue(const std::optional<T>& v, ValueType type) {
    return v ? toSqlValue(*v) : SqlValue::null(type);
}
template <typename T>
SqlValue toSqlValue(const T& v, ValueType) { return toSqlValue(v); }

// A column whose values are T (QString, double, qint64 or bool), nullable or not.
template <typename T>
class Column : public ColumnDescriptor {
public:
    using ColumnDescriptor::ColumnDescriptor;

    Expression equals(const T& v) const { return compare(" = ", toSqlValue(v)); }
    Expression isNotValue(const T& v) const { return compare(" <> ", toSqlValue(v)); }
    Expression isBiggerThanValue(const T& v) const { return compare(" > ", toSqlValue(v)); }
    Expression isBiggerOrEqualValue(const T& v) const { return compare(" >= ", toSqlValue(v)); }
    Expression isSmallerThanValue(const T& v) const { return compare(" < ", toSqlValue(v)); }
    Expression isSmallerOrEqualValue(const T& v) const { return compare(" <= ", toSqlValue(v)); }
    Expression isIn(const QList<T>& values) const { return inList(values, " IN ("); }
    Expression isNotIn(const QList<T>& values) const { return inList(values, " NOT IN ("); }
    // LIKE with a bound pattern (text columns).
    Expression like(const QString& pattern) const
        requires std::is_same_v<T, QString>
    {
        return compare(" LIKE ", SqlValue::text(pattern));
    }

private:
    Expression inList(const QList<T>& values, const char* op) const {
        if (values.isEmpty()) return Expression::sql(QString::fromLatin1(op[1] == 'N' ? "1" : "0"));
        Expression e = expression();
        e.appendText(QString::fromLatin1(op));
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i) e.appendText(QStringLiteral(", "));
            e.appendValue(toSqlValue(values[i]));
        }
        e.appendText(QStringLiteral(")"));
        return e;
    }
};

class TableDescriptor {
public:
    virtual ~TableDescriptor() = default;

    // The SQL name; change notifications and watched queries use it.
    const QString& entityName() const { return m_entityName; }
    // The alias if there is one, else the SQL name: what statements call the table.
    const QString& aliasedName() const { return m_alias ? *m_alias : m_entityName; }
    const std::optional<QString>& alias() const { return m_alias; }
    const Database* database() const { return m_database; }

    // All column objects in column order.
    virtual QList<const ColumnDescriptor*> columns() const = 0;
    // {id}: the conflict target of upserts.
    QList<const ColumnDescriptor*> primaryKey() const { return {columns().first()}; }

    IntegrityReport validateIntegrity(const RowSource& source, bool isInserting = false) const;
    // The same check over column values already taken from a source.
    IntegrityReport validateColumns(const ColumnMap& values, bool isInserting) const;
    // CREATE TABLE IF NOT EXISTS ... exactly as the file holds it.
    QString createTableStatement() const;

    // Same table class and aliased name.
    bool operator==(const TableDescriptor& other) const;

protected:
    TableDescriptor(const Database* database, QString entityName, std::optional<QString> alias)
        : m_database(database), m_entityName(std::move(entityName)), m_alias(std::move(alias)) {}
    // Indices of the columns (in column order) in a result, under the given prefix; -1 for a
    // column the result lacks.
    QList<int> columnIndices(const ResultHeader* header, const QString& tablePrefix) const;

private:
    const Database* m_database;
    QString m_entityName;
    std::optional<QString> m_alias;
};

size_t qHash(const TableDescriptor& t, size_t seed = 0);

// Strict readers of stored values, used by the tables' map(). They throw MappingError.
namespace read {
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

QString text(const StoredValue& v, const ColumnDescriptor& c);
qint64 integer(const StoredValue& v, const ColumnDescriptor& c);
double real(const StoredValue& v, const ColumnDescriptor& c);
bool boolean(const StoredValue& v, const ColumnDescriptor& c);
[[noreturn]] void nullInNotNull(const ColumnDescriptor& c);

template <typename T>
T value(const StoredValue& v, const ColumnDescriptor& c) {
    if constexpr (IsOptional<T>::value) {
        if (isNull(v)) return std::nullopt;
        return value<typename T::value_type>(v, c);
    } else {
        if (isNull(v)) nullInNotNull(c);
        if constexpr (std::is_same_v<T, QString>) return text(v, c);
        else if constexpr (std::is_same_v<T, qint64>) return integer(v, c);
        else if constexpr (std::is_same_v<T, double>) return real(v, c);
        else return boolean(v, c);
    }
}

template <typename T>
T at(const ResultRow& row, int index, const ColumnDescriptor& c) {
    static const StoredValue null;
    return value<T>(index < 0 ? null : row.at(index), c);
}
}  // namespace read

}  // namespace kesto
