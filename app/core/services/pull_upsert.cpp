#include "core/services/pull_upsert.h"

#include "core/database/table_descriptor.h"
#include "core/services/sync_pull.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/posting_rules.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace kesto::pull {
namespace {

QString typeName(QJsonValue::Type type) {
    switch (type) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("null");
    }
}

// A pulled value as a JSON value, for the rare paths that need one.
QJsonValue jsonOf(const SyncAnswer* answer, const PulledValue& v) {
    switch (v.type) {
    case QJsonValue::Null: return QJsonValue(QJsonValue::Null);
    case QJsonValue::Bool: return QJsonValue(v.boolean);
    case QJsonValue::Double: return QJsonValue(v.number);
    case QJsonValue::String: return QJsonValue(QString::fromUtf8(v.text));
    case QJsonValue::Array:
    case QJsonValue::Object: return answer ? answer->valueAt(v.span) : QJsonValue(QJsonValue::Undefined);
    default: return QJsonValue(QJsonValue::Undefined);
    }
}

// Business dates repeat across thousands of rows, and each conversion asks the system for
// the local zone: while a pull runs, its answers are remembered (for that pull only, so a
// change of zone between pulls is seen).
thread_local QHash<QByteArray, QByteArray>* t_localDates = nullptr;
// Likewise the offsets for the time stamps of one pull.
thread_local LocalStampConverter* t_localStamps = nullptr;

// The outcome of a table's column check for one shape of row (which columns hold NULL): a
// pull has a few shapes per table, so each is checked once. Empty when the row may be written.
thread_local QHash<QPair<const TableDescriptor*, quint64>, QString>* t_columnChecks = nullptr;

}  // namespace

[[noreturn]] void wrongType(const char* list, const char* key, const char* expected, const PulledValue& v) {
    throw AppException(QStringLiteral("%1: \"%2\" must be %3, not %4")
                           .arg(QLatin1String(list), QLatin1String(key), QLatin1String(expected), typeName(v.type)));
}

std::optional<QString> textOf(const SyncAnswer* answer, const PulledValue& v) { return jsonText(jsonOf(answer, v)); }

PullScope::PullScope() {
    t_localDates = &m_localDates;
    t_localStamps = &m_localStamps;
    t_columnChecks = &m_columnChecks;
}

PullScope::~PullScope() {
    t_localDates = nullptr;
    t_localStamps = nullptr;
    t_columnChecks = nullptr;
}

void Upsert::dateForm(const char* column, const char* key) {
    if (has(key))
        textForm(column, key, {}, Form::BusinessDate);
    else
        keyed(putText(column, todayDateText(), false), key);
}

QString Upsert::rowName() const {
    const std::optional<QString> id = textOf(value("id"));
    return QLatin1StringView(m_list) + (id && !id->isEmpty() ? QStringLiteral(" ") + *id : QString());
}

void Upsert::checkAmount(const char* key, double v) const {
    if (std::isfinite(v) && PostingRules::withinBooks(v)) return;
    throw AppException(QStringLiteral("%1: \"%2\" is beyond what the books hold: %3")
                           .arg(rowName(), QLatin1String(key), QString::number(v, 'g', QLocale::FloatingPointShortest)));
}

QByteArrayView Upsert::checkedDate(const char* key, QByteArrayView date) const {
    const QString text = QString::fromLatin1(date);
    if (businessDateDigits(text) >= 0 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid()) return date;
    throw AppException(QStringLiteral("%1: \"%2\" must be a date (year-month-day), not \"%3\"")
                           .arg(rowName(), QLatin1String(key), QString::fromUtf8(date)));
}

void Upsert::integer(const char* column, const char* key, qint64 fallback) {
    const std::optional<double> n = numberOf(key);
    // 2^63 itself does not fit; converting anything outside the range is undefined.
    constexpr double limit = 9223372036854775808.0;
    if (n && !(*n >= -limit && *n < limit))
        throw AppException(QStringLiteral("%1: \"%2\" must be a whole number that fits, not %3")
                               .arg(QLatin1String(m_list), QLatin1String(key),
                                    QString::number(*n, 'g', QLocale::FloatingPointShortest)));
    put(column, BorrowedValue::whole(n ? qint64(std::trunc(*n)) : fallback), n.has_value());
    from(key);
}

bool Upsert::run(Connection& c, const TableDescriptor& table, QByteArrayView businessId, bool sole,
                 PreparedUpserts* prepared) {
    checkColumns(table);
    const Ownership* owner = m_owner;
    m_check = !owner ? Check::None : sole ? Check::None : incomingIsBusiness(businessId) ? Check::Stored : Check::Both;
    // The statement depends only on the table, on which columns are rewritten and on the
    // tests it makes; the columns come in a fixed order per table, so the text is built
    // once per shape.
    quint64 shape = quint64(m_check) << 62;
    for (int i = 0; i < m_rewrite.size(); ++i)
        if (m_rewrite[i]) shape |= quint64(1) << i;
    const QPair<const char*, quint64> key{m_table, shape};
    sqlite3_stmt* stmt = prepared ? prepared->value(key) : nullptr;
    if (!stmt) {
        static thread_local QHash<QPair<const char*, quint64>, QString> statements;
        QString& sql = statements[key];
        if (sql.isEmpty()) sql = statement();
        stmt = c.statement(sql);
        if (prepared) prepared->insert(key, stmt);
    }
    if (m_check == Check::None) {
        const int changed = c.execute(stmt, m_values.constData(), int(m_values.size()));
        return !owner || changed > 0;
    }
    m_values.append(BorrowedValue::utf8(businessId.data(), businessId.size()));
    const int changed = c.execute(stmt, m_values.constData(), int(m_values.size()));
    m_values.removeLast();
    return changed > 0;
}

// The table's own check, as a companion's insert gets it: every column known, no NULL in a
// NOT NULL column, none of those without a default left out.
void Upsert::checkColumns(const TableDescriptor& table) {
    quint64 nulls = 0;
    for (int i = 0; i < m_values.size(); ++i)
        if (m_values[i].kind == BorrowedValue::Null) nulls |= quint64(1) << i;
    const QPair<const TableDescriptor*, quint64> shape{&table, nulls};
    QString problem;
    if (t_columnChecks && t_columnChecks->contains(shape)) {
        problem = t_columnChecks->value(shape);
    } else {
        problem = columnProblem(table);
        if (t_columnChecks) t_columnChecks->insert(shape, problem);
    }
    if (!problem.isEmpty()) throw AppException(QStringLiteral("%1: %2").arg(QLatin1StringView(m_list), problem));
}

QString Upsert::columnProblem(const TableDescriptor& table) const {
    ColumnMap values;
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnDescriptor* column = nullptr;
        for (const ColumnDescriptor* d : table.columns())
            if (d->name() == m_columns[i]) column = d;
        if (!column) return QStringLiteral("the column %1 is not one of %2").arg(m_columns[i], table.entityName());
        // Only whether a value is NULL matters to the check.
        values.add(column->name(), m_values[i].kind == BorrowedValue::Null ? SqlValue::null(column->type())
                                                                             : SqlValue(column->type(), qint64(0)));
    }
    const IntegrityReport report = table.validateColumns(values, true);
    if (report.isValid()) return {};
    const IntegrityReport::Entry& first = report.entries().first();
    QString key = first.field;  // the column's field name, unless a key of the row filled it
    for (int i = 0; i < m_columns.size(); ++i)
        for (const ColumnDescriptor* d : table.columns())
            if (d->fieldName() == first.field && d->name() == m_columns[i] && m_keys[i]) key = QLatin1String(m_keys[i]);
    return QStringLiteral("\"%1\" cannot be stored: %2").arg(key, first.reason);
}

// The new values name the business being synced itself (the usual case): they cannot
// belong to another one, which needs no lookup.
bool Upsert::incomingIsBusiness(QByteArrayView businessId) const {
    if (m_owner->parent) return false;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == QLatin1StringView("company_id"))
            return m_values[i].kind == BorrowedValue::Text &&
                   QByteArrayView(m_values[i].text, m_values[i].size) == businessId;
    return false;
}

// A stamp with a zone becomes the local stored form; the stored form itself (what an echo
// of this device's rows brings) goes in as it came.
QByteArrayView Upsert::localStamp(QByteArrayView wire) {
    LocalStampConverter single;
    LocalStampConverter& converter = t_localStamps ? *t_localStamps : single;
    char out[32];
    int length = 0;
    if (converter.utcToLocal(wire.data(), int(wire.size()), out, length)) return own(QByteArray(out, length));
    const bool zoned = wire.size() > 10 && (wire.back() == 'Z' || wire.back() == 'z' ||
                                            wire.sliced(10).contains('+') || wire.sliced(10).contains('-'));
    if (!zoned) return wire;
    return own(converter.toLocalStamp(QString::fromUtf8(wire)).toUtf8());
}

QByteArrayView Upsert::localDate(QByteArrayView wire) {
    if (!t_localDates) return own(wireDateToLocalDate(QString::fromUtf8(wire)).toUtf8());
    const auto found = t_localDates->constFind(QByteArray::fromRawData(wire.data(), wire.size()));
    if (found != t_localDates->constEnd()) return QByteArrayView(*found);
    const QByteArray key(wire.data(), wire.size());
    return QByteArrayView(*t_localDates->insert(key, wireDateToLocalDate(QString::fromUtf8(wire)).toUtf8()));
}

QString Upsert::statement() const {
    const Ownership* owner = m_owner;
    const QString table = '"' + QLatin1StringView(m_table) + '"';
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
    QString marks, updates;
    int keyAt = -1;  // parameter number of the owning column
    const QLatin1StringView keyColumn(owner ? (owner->parent ? owner->foreignKey : "company_id") : "");
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i) {
            sql += ',';
            marks += ',';
        }
        sql += QLatin1Char('"') + QString(m_columns[i]) + QLatin1Char('"');
        marks += '?' + QString::number(i + 1);
        if (owner && m_columns[i] == keyColumn) keyAt = i + 1;
        if (m_rewrite[i] && m_columns[i] != QLatin1String("id")) {
            if (!updates.isEmpty()) updates += ',';
            updates += QLatin1Char('"') + QString(m_columns[i]) + QStringLiteral("\"=excluded.\"") + QString(m_columns[i]) +
                       QLatin1Char('"');
        }
    }
    if (!owner) {
        sql += QStringLiteral(") VALUES (") + marks + QStringLiteral(") ON CONFLICT(\"id\") DO ");
        sql += updates.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + updates;
        return sql;
    }
    // An existing row with nothing to rewrite still reports a change, so a skip is always
    // a zero.
    if (updates.isEmpty()) updates = QStringLiteral("\"id\"=excluded.\"id\"");
    if (m_check == Check::None)
        return sql + QStringLiteral(") VALUES (") + marks + QStringLiteral(") ON CONFLICT(\"id\") DO UPDATE SET ") + updates;
    // The business id is bound after the columns. A row is written only when neither the
    // stored row nor the new values belong to another business of this device.
    // Each test is a primary-key lookup: `x IN (SELECT ...)` would build a temporary
    // table of the companies on every row. A NULL company id counts as free only when
    // this device holds no other business, as `NOT IN` has it.
    const QString business = '?' + QString::number(m_columns.size() + 1);
    auto other = [&](const QString& key) {
        return QStringLiteral("EXISTS (SELECT 1 FROM \"companies\" o WHERE o.\"id\" = %1 AND o.\"id\" <> %2)")
            .arg(key, business);
    };
    auto free = [&](const QString& key) {
        if (!owner->parent)
            return QStringLiteral("(CASE WHEN %1 IS NULL THEN NOT EXISTS (SELECT 1 FROM \"companies\" o WHERE "
                                  "o.\"id\" <> %2) ELSE NOT %3 END)")
                .arg(key, business, other(key));
        return QStringLiteral("NOT EXISTS (SELECT 1 FROM \"%1\" p WHERE p.\"id\" = %2 AND %3)")
            .arg(QLatin1StringView(owner->parent), key, other(QStringLiteral("p.\"company_id\"")));
    };
    const QString stored = table + QStringLiteral(".\"") + keyColumn + '"';
    const QString incoming = QStringLiteral("excluded.\"") + keyColumn + '"';
    if (m_check == Check::Stored) {
        sql += QStringLiteral(") VALUES (") + marks + QStringLiteral(") ON CONFLICT(\"id\") DO UPDATE SET ") + updates +
               QStringLiteral(" WHERE ") + free(stored);
        return sql;
    }
    sql += QStringLiteral(") SELECT ") + marks;
    sql += QStringLiteral(" WHERE ") + (keyAt > 0 ? free('?' + QString::number(keyAt)) : QStringLiteral("1"));
    sql += QStringLiteral(" ON CONFLICT(\"id\") DO UPDATE SET ") + updates + QStringLiteral(" WHERE ") + free(stored);
    if (keyAt > 0) sql += QStringLiteral(" AND ") + free(incoming);
    return sql;
}

}  // namespace kesto::pull
