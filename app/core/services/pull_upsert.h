// One pulled row on its way into its table: the values taken from the row's keys (with the
// JSON type each column wants), the table's column check, and the upsert that writes them
// unless the row belongs to another business of this device. Used by the pull only.
//
//     Upsert u("customers", "customers", row, &owner, &answer);
//     u.text("name", "name", {});
//     u.number("credit_limit", "creditLimit", 0);
//     if (!u.run(c, table, businessId, sole, &prepared)) ...;  // another business's row
#pragma once

#include "core/database/connection.h"
#include "core/database/sql_value.h"
#include "core/services/sync_answer.h"
#include "core/services/sync_dates.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <cstring>
#include <optional>

namespace kesto {

class TableDescriptor;

namespace pull {

// How a table's rows belong to a business: by their own company_id, or through the row
// their foreign key names. A row of another business on this device is never written.
struct Ownership {
    const char* parent = nullptr;      // nullptr: the row's own company_id
    const char* foreignKey = nullptr;  // the column naming the parent row
};

using PreparedUpserts = QHash<QPair<const char*, quint64>, sqlite3_stmt*>;

// What one pull remembers while it runs (for that pull only, so a change of zone between
// pulls is seen): business dates repeat across thousands of rows, and each conversion asks
// the system for the local zone; likewise the offsets of the time stamps; and a table's
// column check per shape of row (which columns hold NULL), empty when the row may be written.
class PullScope {
public:
    PullScope();
    ~PullScope();
    PullScope(const PullScope&) = delete;
    PullScope& operator=(const PullScope&) = delete;

private:
    QHash<QByteArray, QByteArray> m_localDates;
    LocalStampConverter m_localStamps;
    QHash<QPair<const TableDescriptor*, quint64>, QString> m_columnChecks;
};

[[noreturn]] void wrongType(const char* list, const char* key, const char* expected, const PulledValue& v);

// Text form of a pulled value (as jsonText); nullopt for absent and null.
std::optional<QString> textOf(const SyncAnswer* answer, const PulledValue& v);

// Every listed column has its value for a new row; only the columns whose key the row
// carried are rewritten on an existing one. Texts are bound as the UTF-8 bytes they came in;
// the few values made here are kept by the upsert until it has run.
class Upsert {
public:
    // `table` names the statement's table for the whole run of the program (a literal).
    // `owner`: how the rows belong to a business; nullptr when they do not.
    Upsert(const char* list, const char* table, const PulledRow& row, const Ownership* owner,
           const SyncAnswer* answer = nullptr)
        : m_list(list), m_table(table), m_row(row), m_answer(answer), m_owner(owner) {}

    // Names the key that a column's value came from, for the column check's message.
    void from(const char* key) { m_keys.back() = key; }

    PulledValue value(const char* key) const { return m_row.value(QLatin1StringView(key)); }
    bool has(const char* key) const { return !value(key).missing(); }
    std::optional<QString> textOf(const PulledValue& v) const { return pull::textOf(m_answer, v); }

    void put(const char* column, BorrowedValue v, bool rewrite) {
        m_columns.append(QLatin1StringView(column));
        m_values.append(v);
        m_rewrite.append(rewrite);
        m_keys.append(nullptr);
    }
    QByteArrayView putText(const char* column, QByteArrayView text, bool rewrite) {
        put(column, BorrowedValue::utf8(text.data(), text.size()), rewrite);
        return text;
    }
    // A text made here rather than read from the row.
    QByteArrayView putText(const char* column, const QString& text, bool rewrite) {
        return putText(column, own(text.toUtf8()), rewrite);
    }
    void putNull(const char* column, bool rewrite) { put(column, BorrowedValue::null(), rewrite); }
    void putNumber(const char* column, double v, bool rewrite) { put(column, BorrowedValue::number(v), rewrite); }
    void putBool(const char* column, bool v, bool rewrite) { put(column, BorrowedValue::whole(v ? 1 : 0), rewrite); }
    // The value put for a column, if it was.
    const BorrowedValue* putValue(QLatin1StringView column) const {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            if (m_columns[i] == column) return &m_values[i];
        return nullptr;
    }

    // A text; absent or null gives the default.
    QByteArrayView text(const char* column, const char* key, QByteArrayView fallback, bool businessDate = false) {
        const PulledValue v = value(key);
        if (v.missing()) return keyed(putText(column, fallback, false), key);
        if (v.type != QJsonValue::String) wrongType(m_list, key, "a text", v);
        if (!businessDate) return keyed(putText(column, utf8(v), true), key);
        return keyed(putText(column, checkedDate(key, localDate(utf8(v))), true), key);
    }
    // A text or null; absent gives NULL. With `nullKeeps`, a null leaves a stored value
    // alone too (a link the server may not know).
    void nullableText(const char* column, const char* key, bool nullKeeps = false) {
        const PulledValue v = value(key);
        if (v.isUndefined()) {
            putNull(column, false);
        } else if (v.isNull()) {
            putNull(column, !nullKeeps);
        } else {
            if (v.type != QJsonValue::String) wrongType(m_list, key, "a text or null", v);
            putText(column, utf8(v), true);
        }
        from(key);
    }
    // Any value in text form; nullopt for absent and null.
    std::optional<QByteArrayView> textFormOf(const char* key) {
        const PulledValue v = value(key);
        if (v.missing()) return std::nullopt;
        if (v.type == QJsonValue::String) return utf8(v);
        return own(textOf(v).value_or(QString()).toUtf8());
    }
    enum class Form { Plain, BusinessDate, Stamp };
    // Any value in text form; absent or null gives the default.
    QByteArrayView textForm(const char* column, const char* key, QByteArrayView fallback, Form form = Form::Plain) {
        const std::optional<QByteArrayView> t = textFormOf(key);
        if (!t) return keyed(putText(column, fallback, false), key);
        const QByteArrayView stored = form == Form::BusinessDate ? checkedDate(key, localDate(*t))
                                      : form == Form::Stamp       ? localStamp(*t)
                                                                  : *t;
        return keyed(putText(column, stored, true), key);
    }
    // Any value in text form for a business date whose default is today.
    void dateForm(const char* column, const char* key);
    // Any value in text form for a time stamp where absent stays NULL.
    void nullableStamp(const char* column, const char* key) {
        if (const std::optional<QByteArrayView> t = textFormOf(key))
            putText(column, localStamp(*t), true);
        else
            putNull(column, false);
        from(key);
    }
    std::optional<double> numberOf(const char* key) const {
        const PulledValue v = value(key);
        if (v.missing()) return std::nullopt;
        if (v.type != QJsonValue::Double) wrongType(m_list, key, "a number", v);
        return v.number;
    }
    double number(const char* column, const char* key, double fallback) {
        const std::optional<double> n = numberOf(key);
        if (n) checkAmount(key, *n);
        putNumber(column, n.value_or(fallback), n.has_value());
        from(key);
        return n.value_or(fallback);
    }
    void integer(const char* column, const char* key, qint64 fallback);
    void boolean(const char* column, const char* key, bool fallback) {
        const PulledValue v = value(key);
        if (v.missing()) {
            putBool(column, fallback, false);
        } else {
            if (v.type != QJsonValue::Bool) wrongType(m_list, key, "true or false", v);
            putBool(column, v.boolean, true);
        }
        from(key);
    }

    // A number the books can hold (finite, within PostingRules::largestAmount either way);
    // otherwise the pull fails naming the row.
    void checkAmount(const char* key, double v) const;
    // A business date as stored: a real year-month-day in ASCII digits.
    QByteArrayView checkedDate(const char* key, QByteArrayView date) const;
    // "<list> <id>", for a message about this row.
    QString rowName() const;

    // False when the row was not written because it, or the row it hangs from, belongs to a
    // business other than `businessId`. Tables written are noted by the caller.
    // `prepared` keeps this connection's statements by shape for the pull, so that a row
    // does not look its statement up by the SQL text.
    // `sole`: this device holds no business other than `businessId`, so no row can belong
    // to another one and the tests are left out.
    bool run(Connection& c, const TableDescriptor& table, QByteArrayView businessId, bool sole,
             PreparedUpserts* prepared = nullptr);

private:
    // Which ownership tests the statement makes: none, the stored row's only, or the stored
    // row's and the new values'.
    enum class Check : quint8 { None, Stored, Both };

    void checkColumns(const TableDescriptor& table);
    QString columnProblem(const TableDescriptor& table) const;
    bool incomingIsBusiness(QByteArrayView businessId) const;
    QString statement() const;
    QByteArrayView keyed(QByteArrayView text, const char* key) {
        from(key);
        return text;
    }
    // Kept until the upsert has run; a QByteArray's bytes stay put when the list grows.
    QByteArrayView own(QByteArray bytes) {
        m_owned.append(std::move(bytes));
        return QByteArrayView(m_owned.last());
    }
    // A text as it came. An escaped lone surrogate cannot be stored as UTF-8: such a text
    // (rare) goes through the same repair as any other decoded text.
    QByteArrayView utf8(const PulledValue& v) {
        const QByteArrayView t = v.text;
        const char* end = t.data() + t.size();
        const char* at = t.data();
        while (at < end && (at = static_cast<const char*>(std::memchr(at, 0xED, size_t(end - at))))) {
            if (at + 1 < end && uchar(at[1]) >= 0xA0) return own(QString::fromUtf8(t).toUtf8());
            ++at;
        }
        return t;
    }
    QByteArrayView localStamp(QByteArrayView wire);
    QByteArrayView localDate(QByteArrayView wire);

    const char* m_list;
    const char* m_table;
    const PulledRow& m_row;
    // At most one entry per column of the widest table: no list grows while a row is built.
    QVarLengthArray<QLatin1StringView, 24> m_columns;
    // The row's values and the business id after them.
    QVarLengthArray<BorrowedValue, 25> m_values;
    QVarLengthArray<bool, 24> m_rewrite;
    QVarLengthArray<const char*, 24> m_keys;  // the key each column's value came from, if any
    const SyncAnswer* m_answer;
    const Ownership* m_owner;
    QVarLengthArray<QByteArray, 2> m_owned;
    Check m_check = Check::None;
};

}  // namespace pull
}  // namespace kesto
