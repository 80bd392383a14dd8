/*
 * Turns table and column descriptions into SQL, checks writes against them and converts what reads
 * bring back. ColumnDescriptor supplies definitions and conditions, and TableDescriptor joins the
 * definitions into CREATE TABLE. Validation gathers problems in an IntegrityReport, and nothing is
 * thrown until throwIfInvalid is called on it. For reads, columnIndices finds where each column
 * sits in a result, and the functions in `read` convert stored values, raising MappingError for
 * those that do not fit.
 */
#include "core/database/table_descriptor.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace kesto {

using query_detail::quoted;

namespace {

// DEFAULT is part of the CREATE TABLE text, where SQLite takes no bound parameters, so the value
// is written out here. The text it's becomes 'it''s', and true becomes 1 to match the INTEGER
// storage of booleans.
QString literal(const SqlValue& v) {
    struct L {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(const QString& s) const {
            QString e = s;
            e.replace(QLatin1Char('\''), QStringLiteral("''"));
            return QLatin1Char('\'') + e + QLatin1Char('\'');
        }
        QString operator()(double d) const { return formatReal(d); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(bool b) const { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    };
    return std::visit(L{}, v.value());
}

const char* typeName(ValueType t) {
    switch (t) {
    case ValueType::Text: return "TEXT";
    case ValueType::Real: return "REAL";
    case ValueType::Integer:
    case ValueType::Boolean: return "INTEGER";
    }
    // The switch has no default, so a compiler can warn when ValueType gains a member; this line
    // serves only values outside the enum.
    return "TEXT";
}
}  // namespace

IntegrityError::IntegrityError(const QString& message)
    : DatabaseError(QStringLiteral("IntegrityError: ") + message), m_message(message) {}

// Puts the whole report into one exception, so the caller sees the bad fields together. `source`
// is used only to print the row in the message.
void IntegrityReport::throwIfInvalid(const RowSource& source) const {
    if (isValid()) return;
    QString m = QStringLiteral("Sorry, ") + source.toString() + QStringLiteral(" cannot be used for that because: \n");
    for (const Entry& e : m_entries) m += QStringLiteral("• ") + e.field + QStringLiteral(": ") + e.reason + QLatin1Char('\n');
    throw IntegrityError(m);
}

ColumnDescriptor::ColumnDescriptor(QString tableName, QString name, QString fieldName, ValueType type, bool nullable,
                                   std::optional<SqlValue> defaultValue, QString references)
    : m_tableName(std::move(tableName)), m_name(std::move(name)), m_fieldName(std::move(fieldName)), m_type(type),
      m_nullable(nullable), m_default(std::move(defaultValue)) {
    // A Boolean column gets the CHECK and its `references` is ignored. NULL still passes, since
    // SQLite rejects a row only when a CHECK is false. The body reads m_name because `name` has
    // been moved from.
    if (type == ValueType::Boolean)
        m_constraint = QStringLiteral("CHECK (") + quoted(m_name) + QStringLiteral(" IN (0, 1))");
    else if (!references.isEmpty())
        m_constraint = QStringLiteral("REFERENCES ") + references + QStringLiteral(" (id)");
}

// An integer column n that is not nullable and defaults to 0 gives n INTEGER NOT NULL DEFAULT 0,
// with the name quoted.
QString ColumnDescriptor::definition() const {
    QString d = quoted(m_name) + QLatin1Char(' ') + QLatin1String(typeName(m_type));
    d += m_nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (m_default) d += QStringLiteral(" DEFAULT ") + literal(*m_default);
    if (!m_constraint.isEmpty()) d += QLatin1Char(' ') + m_constraint;
    return d;
}

QString ColumnDescriptor::reference(bool qualified) const {
    return qualified ? quoted(m_tableName) + QLatin1Char('.') + quoted(m_name) : quoted(m_name);
}

// `op` becomes SQL text as it stands and no spaces are added here, so a word such as LIKE must
// bring its own.
Expression ColumnDescriptor::compare(const char* op, SqlValue value) const {
    Expression e = expression();
    e.appendText(QString::fromLatin1(op)).appendValue(std::move(value));
    return e;
}

// In SQL, = against NULL yields NULL rather than true, so finding NULLs needs this form.
Expression ColumnDescriptor::isNull() const { return expression().appendText(QStringLiteral(" IS NULL")); }
Expression ColumnDescriptor::isNotNull() const { return expression().appendText(QStringLiteral(" IS NOT NULL")); }
Expression ColumnDescriptor::equalsExp(const ColumnDescriptor& other) const {
    return expression().appendText(QStringLiteral(" = ")).append(other.expression());
}
// COUNT over a column skips the rows where that column is NULL.
Expression ColumnDescriptor::count() const {
    return Expression::sql(QStringLiteral("COUNT(")).append(expression()).appendText(QStringLiteral(")"));
}

size_t qHash(const ColumnDescriptor& c, size_t seed) { return qHashMulti(seed, c.tableName(), c.name()); }

IntegrityReport TableDescriptor::validateIntegrity(const RowSource& source, bool isInserting) const {
    return validateColumns(source.toColumns(true), isInserting);
}

IntegrityReport TableDescriptor::validateColumns(const ColumnMap& values, bool isInserting) const {
    IntegrityReport report;
    auto next = values.begin();
    for (const ColumnDescriptor* c : columns()) {
        // Sources list their columns in column order, so the next entry is almost always it.
        const SqlValue* v = nullptr;
        // With columns a, b, c and values for a and c, a matches and `next` moves to c; b does not
        // match and find returns nullptr; c then matches. Values in another order give the same
        // report, only through the slower find.
        if (next != values.end() && next->first == c->name())
            v = &(next++)->second;
        else
            v = values.find(c->name());
        if (v) {
            // A NULL given outright is reported for updates and inserts alike, while a missing
            // value is reported only when inserting.
            if (!c->isNullable() && v->isNull())
                report.add(c->fieldName(),
                           QStringLiteral("This column is not nullable and doesn't have a default value. "
                                          "Null fields thus can't be inserted."));
        } else if (isInserting && c->isRequiredOnInsert()) {
            report.add(c->fieldName(), QStringLiteral("This value was required, but isn't present"));
        }
    }
    return report;
}

// IF NOT EXISTS leaves an existing table as it is, so a changed descriptor does not alter a table
// already in the file.
QString TableDescriptor::createTableStatement() const {
    QString s = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(aliasedName()) + QStringLiteral(" (");
    const auto cols = columns();
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        s += cols[i]->definition();
    }
    // The key is written as a table constraint, which lets it span several columns.
    const auto key = primaryKey();
    if (!key.isEmpty()) {
        s += QStringLiteral(", PRIMARY KEY (");
        for (qsizetype i = 0; i < key.size(); ++i) {
            if (i) s += QStringLiteral(", ");
            s += quoted(key[i]->name());
        }
        s += QLatin1Char(')');
    }
    s += QStringLiteral(");");
    return s;
}

// The classes must match exactly, and one table under two aliases compares unequal.
bool TableDescriptor::operator==(const TableDescriptor& other) const {
    return typeid(*this) == typeid(other) && aliasedName() == other.aliasedName();
}

size_t qHash(const TableDescriptor& t, size_t seed) { return qHashMulti(seed, t.aliasedName(), t.entityName()); }

// The result follows the order of columns(), with -1 for a column the result lacks; check for it
// before ResultRow::at, which does not. With the prefix t, the column id is looked up as "t.id".
QList<int> TableDescriptor::columnIndices(const ResultHeader* header, const QString& tablePrefix) const {
    QList<int> out;
    const auto cols = columns();
    out.reserve(cols.size());
    const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
    for (const ColumnDescriptor* c : cols) out << (header ? header->indexOf(prefix + c->name()) : -1);
    return out;
}

namespace read {

void nullInNotNull(const ColumnDescriptor& c) {
    throw MappingError(QStringLiteral("MappingError: NULL in the NOT NULL column %1.%2").arg(c.tableName(), c.name()));
}

namespace {
[[noreturn]] void conversion(const ColumnDescriptor& c, const QString& what) {
    throw MappingError(QStringLiteral("MappingError: %1 in column %2.%3 does not convert").arg(what, c.tableName(), c.name()));
}
}  // namespace

// Takes each stored kind without throwing: 3 reads as "3" and 2.0 as "2.0". NULL gives a null
// QString, so a caller that must tell it from empty text checks first.
QString text(const StoredValue& v, const ColumnDescriptor&) {
    struct T {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const { return formatReal(d); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QByteArray& b) const { return QString::fromUtf8(b); }
    };
    return std::visit(T{}, v);
}

qint64 integer(const StoredValue& v, const ColumnDescriptor& c) {
    if (const auto* i = std::get_if<qint64>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // Converting NaN, an infinity or 2^63 to qint64 is undefined behaviour, so these are
        // refused before the cast.
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2233720368547758e18) conversion(c, formatReal(*d));
        // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(std::trunc(*d));
    }
    if (const auto* s = std::get_if<QString>(&v)) {
        // A whole decimal integer only: "12abc", "1.5" and "" are errors, not 12, 1 or 0.
        static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        bool ok = false;
        const qint64 n = s->trimmed().toLongLong(&ok, 10);
        // Both tests are needed: the pattern fixes the form, and `ok` catches overflow, as with
        // 99999999999999999999, which matches the pattern but does not fit. " 42 " passes and
        // gives 42.
        if (!decimal.match(*s).hasMatch() || !ok) conversion(c, QLatin1Char('"') + *s + QLatin1Char('"'));
        return n;
    }
    conversion(c, QStringLiteral("a blob"));
}

// Stricter than integer(): text throws even when it looks like a number, such as "1.5". Integers
// beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double real(const StoredValue& v, const ColumnDescriptor& c) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<qint64>(&v)) return double(*i);
    if (const auto* s = std::get_if<QString>(&v)) conversion(c, QLatin1Char('"') + *s + QLatin1Char('"'));
    conversion(c, QStringLiteral("a blob"));
}

// Does not throw: 0 and 0.0 are false and other numbers true, so 2 counts as true. What is not a
// number, NULL included, reads as true, so NULL has to be handled before the call.
bool boolean(const StoredValue& v, const ColumnDescriptor&) {
    if (const auto* i = std::get_if<qint64>(&v)) return *i != 0;
    if (const auto* d = std::get_if<double>(&v)) return *d != 0.0;
    return true;
}

}  // namespace read

}  // namespace kesto
