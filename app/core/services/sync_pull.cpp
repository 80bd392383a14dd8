#include "core/services/sync_pull.h"

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/services/sync_dates.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/text_hash.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>
#include <QVarLengthArray>
#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace kesto {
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

[[noreturn]] void wrongType(const char* list, const char* key, const char* expected, const PulledValue& v) {
    throw AppException(QStringLiteral("%1: \"%2\" must be %3, not %4")
                           .arg(QLatin1String(list), QLatin1String(key), QLatin1String(expected), typeName(v.type)));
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

std::optional<QString> textOf(const SyncAnswer* answer, const PulledValue& v) { return jsonText(jsonOf(answer, v)); }

// How a table's rows belong to a business: by their own company_id, or through the row
// their foreign key names. A row of another business on this device is never written.
struct Ownership {
    const char* table;
    const char* parent;      // nullptr: the row's own company_id
    const char* foreignKey;  // the column naming the parent row
};

const Ownership kOwnership[] = {
    {"accounts", nullptr, nullptr},
    {"customers", nullptr, nullptr},
    {"suppliers", nullptr, nullptr},
    {"bank_accounts", nullptr, nullptr},
    {"tax_rates", nullptr, nullptr},
    {"products", nullptr, nullptr},
    {"invoices", nullptr, nullptr},
    {"bills", nullptr, nullptr},
    {"payments", nullptr, nullptr},
    {"expenses", nullptr, nullptr},
    {"journal_entries", nullptr, nullptr},
    {"app_notifications", nullptr, nullptr},
    {"invoice_lines", "invoices", "invoice_id"},
    {"bill_lines", "bills", "bill_id"},
    {"journal_lines", "journal_entries", "entry_id"},
    {"bank_transactions", "bank_accounts", "bank_account_id"},
    {"stock_movements", "products", "product_id"},
};

const Ownership* ownershipOf(const char* table) {
    for (const Ownership& o : kOwnership)
        if (std::strcmp(o.table, table) == 0) return &o;
    return nullptr;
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

using PreparedUpserts = QHash<QPair<const char*, quint64>, sqlite3_stmt*>;

// One upsert: every listed column has its value for a new row; only the columns whose key
// the row carried are rewritten on an existing one. Texts are bound as the UTF-8 bytes they
// came in; the few values made here are kept by the upsert until it has run.
class Upsert {
public:
    Upsert(const char* list, const char* table, const PulledRow& row, const SyncAnswer* answer = nullptr)
        : m_list(list), m_table(table), m_row(row), m_answer(answer) {}

    // Names the key that a column's value came from, for the column check's message.
    void from(const char* key) { m_keys.back() = key; }

    PulledValue value(const char* key) const { return m_row.value(QLatin1StringView(key)); }
    bool has(const char* key) const { return !value(key).missing(); }
    std::optional<QString> textOf(const PulledValue& v) const { return kesto::textOf(m_answer, v); }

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

    // S: a text; absent or null gives the default.
    QByteArrayView text(const char* column, const char* key, QByteArrayView fallback, bool businessDate = false) {
        const PulledValue v = value(key);
        if (v.missing()) return keyed(putText(column, fallback, false), key);
        if (v.type != QJsonValue::String) wrongType(m_list, key, "a text", v);
        return keyed(putText(column, businessDate ? localDate(utf8(v)) : utf8(v), true), key);
    }
    // S?: a text or null; absent gives NULL. With `nullKeeps`, a null leaves a stored value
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
    // T: any value in text form; nullopt for absent and null.
    std::optional<QByteArrayView> textFormOf(const char* key) {
        const PulledValue v = value(key);
        if (v.missing()) return std::nullopt;
        if (v.type == QJsonValue::String) return utf8(v);
        return own(textOf(v).value_or(QString()).toUtf8());
    }
    enum class Form { Plain, BusinessDate, Stamp };
    // T: any value in text form; absent or null gives the default.
    QByteArrayView textForm(const char* column, const char* key, QByteArrayView fallback, Form form = Form::Plain) {
        const std::optional<QByteArrayView> t = textFormOf(key);
        if (!t) return keyed(putText(column, fallback, false), key);
        const QByteArrayView stored = form == Form::BusinessDate ? localDate(*t) : form == Form::Stamp ? localStamp(*t) : *t;
        return keyed(putText(column, stored, true), key);
    }
    // T for a business date whose default is today.
    void dateForm(const char* column, const char* key) {
        if (has(key))
            textForm(column, key, {}, Form::BusinessDate);
        else
            keyed(putText(column, todayDateText(), false), key);
    }
    // T for a time stamp where absent stays NULL.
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
        putNumber(column, n.value_or(fallback), n.has_value());
        from(key);
        return n.value_or(fallback);
    }
    void integer(const char* column, const char* key, qint64 fallback) {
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
    void createdAt(QByteArrayView now) { textForm("created_at", "createdAt", now, Form::Stamp); }

    // False when the row was not written because it, or the row it hangs from, belongs to a
    // business other than `businessId`. Tables written are noted by the caller.
    // `prepared` keeps this connection's statements by shape for the pull, so that a row
    // does not look its statement up by the SQL text.
    // `sole`: this device holds no business other than `businessId`, so no row can belong
    // to another one and the tests are left out.
    bool run(Connection& c, const TableDescriptor& table, QByteArrayView businessId, bool sole,
             PreparedUpserts* prepared = nullptr) {
        checkColumns(table);
        const Ownership* owner = ownershipOf(m_table);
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

private:
    // The table's own check, as a companion's insert gets it: every column known, no NULL in a
    // NOT NULL column, none of those without a default left out.
    void checkColumns(const TableDescriptor& table) {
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
    QString columnProblem(const TableDescriptor& table) const {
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
    QByteArrayView keyed(QByteArrayView text, const char* key) {
        from(key);
        return text;
    }
    // Which ownership tests the statement makes: none, the stored row's only, or the stored
    // row's and the new values'.
    enum class Check : quint8 { None, Stored, Both };

    // The new values name the business being synced itself (the usual case): they cannot
    // belong to another one, which needs no lookup.
    bool incomingIsBusiness(QByteArrayView businessId) const {
        if (ownershipOf(m_table)->parent) return false;
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns[i] == QLatin1StringView("company_id"))
                return m_values[i].kind == BorrowedValue::Text &&
                       QByteArrayView(m_values[i].text, m_values[i].size) == businessId;
        return false;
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
    // A stamp with a zone becomes the local stored form; the stored form itself (what an echo
    // of this device's rows brings) goes in as it came.
    QByteArrayView localStamp(QByteArrayView wire) {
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
    QByteArrayView localDate(QByteArrayView wire) {
        if (!t_localDates) return own(wireDateToLocalDate(QString::fromUtf8(wire)).toUtf8());
        const auto found = t_localDates->constFind(QByteArray::fromRawData(wire.data(), wire.size()));
        if (found != t_localDates->constEnd()) return QByteArrayView(*found);
        const QByteArray key(wire.data(), wire.size());
        return QByteArrayView(*t_localDates->insert(key, wireDateToLocalDate(QString::fromUtf8(wire)).toUtf8()));
    }

    QString statement() const {
        const Ownership* owner = ownershipOf(m_table);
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
    QVarLengthArray<QByteArray, 2> m_owned;
    Check m_check = Check::None;
};

struct Context {
    Connection& c;
    const AppDatabase& db;
    const SyncAnswer& answer;
    QString businessId;
    QByteArray businessUtf8;  // the same as UTF-8, bound with every row
    QByteArray now;
    QSet<QByteArray> knownUsers;  // creators already made sure of in this pull
    PreparedUpserts prepared;
    // No other business on this device: set once the business record is applied (nothing
    // after it adds or removes one).
    bool sole = false;
    void setBusiness(const QString& id) {
        businessId = id;
        businessUtf8 = id.toUtf8();
    }
};

const TableDescriptor& tableNamed(const AppDatabase& db, const char* name) {
    for (const TableDescriptor* t : db.allSchemaEntities())
        if (t->entityName() == QLatin1StringView(name)) return *t;
    throw AppException(QStringLiteral("No table %1").arg(QLatin1StringView(name)));
}

// Rows carry their business; without one they belong to the business being synced.
QByteArrayView companyRule(Upsert& u, const Context& ctx) {
    const std::optional<QByteArrayView> id = u.textFormOf("companyId");
    const QByteArrayView company = u.putText("company_id", id && !id->isEmpty() ? *id : QByteArrayView(ctx.businessUtf8), true);
    u.from("companyId");
    return company;
}

void creatorRule(Upsert& u, Context& ctx, QByteArrayView companyId) {
    const std::optional<QByteArrayView> creator = u.textFormOf("createdBy");
    if (creator && !creator->isEmpty()) {
        const QByteArray known = QByteArray::fromRawData(creator->data(), creator->size());
        if (!ctx.knownUsers.contains(known)) {
            ensureUserExists(ctx.c, QString::fromUtf8(*creator), QString::fromUtf8(companyId));
            ctx.knownUsers.insert(QByteArray(creator->data(), creator->size()));
        }
        u.putText("created_by", *creator, true);
    } else {
        u.putText("created_by", QByteArrayView("admin"), creator.has_value());
    }
    u.from("createdBy");
}

// The element's id; an empty one skips the element.
bool idOf(Upsert& u, const char* list) {
    Q_UNUSED(list);
    return !u.text("id", "id", {}).isEmpty();
}

using RowFn = bool (*)(Upsert&, Context&);

bool accountRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "accounts")) return false;
    companyRule(u, ctx);
    u.text("code", "code", {});
    u.text("name", "name", {});
    u.text("type", "type", "expense");
    u.nullableText("parent_id", "parentId");
    u.nullableText("description", "description");
    u.boolean("is_system", "isSystem", false);
    u.boolean("is_active", "isActive", true);
    u.createdAt(ctx.now);
    return true;
}

bool customerRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "customers")) return false;
    companyRule(u, ctx);
    u.text("name", "name", {});
    u.nullableText("email", "email");
    u.nullableText("phone", "phone");
    u.nullableText("address", "address");
    u.nullableText("billing_address", "billingAddress");
    u.nullableText("delivery_address", "deliveryAddress");
    u.nullableText("tax_number", "taxNumber");
    u.number("credit_limit", "creditLimit", 0);
    u.boolean("is_active", "isActive", true);
    u.createdAt(ctx.now);
    return true;
}

bool supplierRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "suppliers")) return false;
    companyRule(u, ctx);
    u.text("name", "name", {});
    u.nullableText("email", "email");
    u.nullableText("phone", "phone");
    u.nullableText("address", "address");
    u.nullableText("tax_number", "taxNumber");
    u.integer("payment_terms", "paymentTermsDays", 30);
    u.boolean("is_active", "isActive", true);
    u.createdAt(ctx.now);
    return true;
}

bool bankAccountRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "bankAccounts")) return false;
    companyRule(u, ctx);
    u.text("account_id", "accountId", {});
    // The supported bank's id: a server that does not know it sends null, which keeps the link.
    u.nullableText("bank_id", "bankId", true);
    u.text("account_name", "name", "Bank");
    u.text("bank_name", "bankName", "Bank");
    u.nullableText("manual_bank_name", "manualBankName");
    u.nullableText("account_number", "accountNumber");
    u.text("account_type", "accountType", "Savings");
    u.text("currency", "currency", "PKR");
    u.number("opening_balance", "openingBalance", 0);
    u.number("daily_receive_limit", "dailyReceiveLimit", 0);
    u.number("daily_send_limit", "dailySendLimit", 0);
    u.boolean("is_active", "isActive", true);
    u.createdAt(ctx.now);
    return true;
}

bool taxRateRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "taxRates")) return false;
    companyRule(u, ctx);
    u.text("name", "name", {});
    u.number("rate", "rate", 0);
    u.textForm("type", "type", "percentage");
    u.nullableText("tax_account_id", "taxAccountId");
    u.boolean("is_active", "isActive", true);
    return true;
}

bool productRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "products")) return false;
    companyRule(u, ctx);
    u.text("code", "code", {});
    u.text("name", "name", {});
    u.nullableText("description", "description");
    u.text("unit", "unit", "unit");
    u.text("type", "type", "product");
    u.number("sale_price", "salePrice", 0);
    u.number("cost_price", "costPrice", 0);
    u.number("quantity_on_hand", "quantityOnHand", 0);
    u.number("reorder_level", "reorderLevel", 0);
    u.text("costing_method", "costingMethod", "average");
    u.boolean("is_inventory", "isInventory", true);
    u.boolean("is_active", "isActive", true);
    return true;
}

bool invoiceRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "invoices")) return false;
    const QByteArrayView company = companyRule(u, ctx);
    creatorRule(u, ctx, company);
    u.text("invoice_number", "invoiceNumber", {});
    u.text("customer_id", "customerId", {});
    u.text("invoice_date", "invoiceDate", {}, true);
    u.text("due_date", "dueDate", {}, true);
    u.text("status", "status", "draft");
    u.number("subtotal", "subtotal", 0);
    u.number("discount_amount", "discountAmount", 0);
    u.number("delivery_charges", "deliveryCharges", 0);
    u.number("tax_amount", "taxAmount", 0);
    u.number("total", "total", 0);
    u.number("amount_paid", "amountPaid", 0);
    u.text("currency", "currency", "PKR");
    u.nullableText("notes", "notes");
    u.createdAt(ctx.now);
    return true;
}

bool invoiceLineRow(Upsert& u, Context&) {
    if (!idOf(u, "invoiceLines")) return false;
    u.text("invoice_id", "invoiceId", {});
    u.nullableText("product_id", "productId");
    u.text("account_id", "accountId", {});
    u.text("description", "description", {});
    u.number("quantity", "quantity", 1);
    u.number("unit_price", "unitPrice", 0);
    u.number("discount_pct", "discountPct", 0);
    u.number("line_total", "lineTotal", 0);
    u.number("tax_amount", "taxAmount", 0);
    return true;
}

bool billRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "bills")) return false;
    const QByteArrayView company = companyRule(u, ctx);
    creatorRule(u, ctx, company);
    u.text("bill_number", "billNumber", {});
    u.text("supplier_id", "supplierId", {});
    u.text("bill_date", "billDate", {}, true);
    u.text("due_date", "dueDate", {}, true);
    u.text("status", "status", "draft");
    u.number("subtotal", "subtotal", 0);
    u.number("tax_amount", "taxAmount", 0);
    u.number("total", "total", 0);
    u.number("amount_paid", "amountPaid", 0);
    u.text("currency", "currency", "PKR");
    u.nullableText("notes", "notes");
    u.createdAt(ctx.now);
    return true;
}

bool billLineRow(Upsert& u, Context&) {
    if (!idOf(u, "billLines")) return false;
    u.text("bill_id", "billId", {});
    u.nullableText("product_id", "productId");
    u.text("account_id", "accountId", {});
    u.text("description", "description", {});
    u.number("quantity", "quantity", 1);
    u.number("unit_price", "unitPrice", 0);
    u.nullableText("tax_rate_id", "taxRateId");
    const std::optional<double> amount = u.numberOf("amount");
    const std::optional<double> lineTotal = u.numberOf("lineTotal");
    const std::optional<double> total = amount ? amount : lineTotal;
    u.putNumber("line_total", total.value_or(0), total.has_value());
    u.from(amount ? "amount" : "lineTotal");
    u.number("tax_amount", "taxAmount", 0);
    return true;
}

bool paymentRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "payments")) return false;
    const QByteArrayView company = companyRule(u, ctx);
    creatorRule(u, ctx, company);
    u.text("payment_date", "paymentDate", {}, true);
    u.text("type", "type", "received");
    u.text("entity_id", "entityId", {});
    u.text("entity_type", "entityType", "customer");
    u.nullableText("invoice_id", "invoiceId");
    u.nullableText("bill_id", "billId");
    u.number("amount", "amount", 0);
    u.text("method", "method", "cash");
    u.nullableText("reference", "reference");
    u.createdAt(ctx.now);
    return true;
}

bool expenseRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "expenses")) return false;
    const QByteArrayView company = companyRule(u, ctx);
    creatorRule(u, ctx, company);
    u.text("expense_date", "expenseDate", {}, true);
    u.text("account_id", "accountId", {});
    u.text("paid_from", "paidFrom", "cash");
    u.text("description", "description", {});
    u.number("amount", "amount", 0);
    u.number("tax_amount", "taxAmount", 0);
    u.text("status", "status", "pending");
    u.createdAt(ctx.now);
    return true;
}

bool journalEntryRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "journalEntries")) return false;
    const QByteArrayView company = companyRule(u, ctx);
    creatorRule(u, ctx, company);
    u.dateForm("entry_date", "entryDate");
    u.text("ref_number", "entryNumber", {});
    u.text("description", "description", {});
    const std::optional<QString> status = u.textOf(u.value("status"));
    if (status)
        u.putText("status", status->toLower(), true);
    else
        u.putText("status", QByteArrayView("posted"), false);
    u.from("status");
    u.text("source", "source", "manual");
    u.nullableText("source_id", "sourceId");
    u.text("currency", "currency", "PKR");
    u.number("exchange_rate", "exchangeRate", 1);
    u.createdAt(ctx.now);
    u.nullableStamp("posted_at", "updatedAt");
    u.nullableText("reversed_by", "reversedById");
    return true;
}

bool journalLineRow(Upsert& u, Context&) {
    if (!idOf(u, "journalLines")) return false;
    u.text("entry_id", "entryId", {});
    u.text("account_id", "accountId", {});
    u.nullableText("description", "description");
    const double debit = u.number("debit", "debit", 0);
    const double credit = u.number("credit", "credit", 0);
    u.text("currency", "currency", "PKR");
    u.putNumber("base_amount", debit > 0 ? debit : credit, u.has("debit") || u.has("credit"));
    u.from(debit > 0 ? "debit" : "credit");
    return true;
}

bool bankTransactionRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "bankTransactions")) return false;
    u.text("bank_account_id", "bankAccountId", {});
    u.dateForm("transaction_date", "transactionDate");
    u.text("description", "description", {});
    u.number("debit", "debit", 0);
    u.number("credit", "credit", 0);
    u.number("balance", "balance", 0);
    u.nullableText("reference", "reference");
    u.nullableText("entry_id", "entryId");
    u.boolean("reconciled", "reconciled", false);
    u.createdAt(ctx.now);
    return true;
}

bool stockMovementRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "stockMovements")) return false;
    u.text("product_id", "productId", {});
    u.dateForm("movement_date", "movementDate");
    u.text("type", "type", "in");
    u.number("quantity", "quantity", 0);
    u.number("unit_cost", "unitCost", 0);
    u.nullableText("reference_type", "sourceType");
    u.nullableText("reference_id", "sourceId");
    u.nullableText("notes", "notes");
    u.createdAt(ctx.now);
    return true;
}

bool currencyRow(Upsert& u, Context&) {
    // Keyed by "id", or by its code when the server sends none.
    const char* idKey = u.has("id") ? "id" : "code";
    if (u.text("id", idKey, {}).isEmpty()) return false;
    u.text("code", "code", {});
    u.text("name", "name", {});
    u.text("symbol", "symbol", {});
    u.boolean("is_base", "isBase", false);
    return true;
}

bool exchangeRateRow(Upsert& u, Context& ctx) {
    if (!idOf(u, "exchangeRates")) return false;
    u.text("from_currency", "fromCurrency", {});
    u.text("to_currency", "toCurrency", {});
    u.number("rate", "rate", 1);
    u.dateForm("effective_date", "rateDate");
    u.createdAt(ctx.now);
    return true;
}

struct ListSpec {
    const char* key;
    const char* table;
    bool counted;
    RowFn row;
};

const ListSpec kLists[] = {
    {"accounts", "accounts", true, accountRow},
    {"customers", "customers", true, customerRow},
    {"suppliers", "suppliers", true, supplierRow},
    {"bankAccounts", "bank_accounts", true, bankAccountRow},
    {"taxRates", "tax_rates", true, taxRateRow},
    {"products", "products", true, productRow},
    {"invoices", "invoices", true, invoiceRow},
    {"invoiceLines", "invoice_lines", false, invoiceLineRow},
    {"bills", "bills", true, billRow},
    {"billLines", "bill_lines", false, billLineRow},
    {"payments", "payments", true, paymentRow},
    {"expenses", "expenses", true, expenseRow},
    {"journalEntries", "journal_entries", true, journalEntryRow},
    {"journalLines", "journal_lines", false, journalLineRow},
    {"bankTransactions", "bank_transactions", true, bankTransactionRow},
    {"stockMovements", "stock_movements", true, stockMovementRow},
    {"currencies", "currencies", false, currencyRow},
    {"exchangeRates", "exchange_rates", false, exchangeRateRow},
};

// The business record: each key in camelCase, else with a capital first letter.
std::optional<QString> companyText(const QJsonObject& company, const char* key) {
    const QString camel = QLatin1String(key);
    if (auto t = jsonText(company.value(camel))) return t;
    QString capital = camel;
    capital[0] = capital[0].toUpper();
    return jsonText(company.value(capital));
}

void upsertCompany(Connection& c, const AppDatabase& db, const QJsonObject& company, const QString& id, const QString& now) {
    const PulledRow none;  // every value is put explicitly
    Upsert u("company", "companies", none);
    u.putText("id", id, false);
    auto column = [&](const char* col, const char* key, std::optional<QString> fallback) {
        const std::optional<QString> t = companyText(company, key);
        if (t)
            u.putText(col, *t, true);
        else if (fallback)
            u.putText(col, *fallback, false);
        else
            u.putNull(col, false);
    };
    column("name", "name", QStringLiteral("My Business"));
    column("owner_name", "ownerName", std::nullopt);
    column("business_type", "businessType", std::nullopt);
    column("email", "email", std::nullopt);
    column("phone", "phone", std::nullopt);
    column("address", "address", std::nullopt);
    column("country", "country", QStringLiteral("Pakistan"));
    column("base_currency", "baseCurrency", QStringLiteral("PKR"));
    column("tax_number", "taxNumber", std::nullopt);
    column("logo_path", "logoPath", std::nullopt);
    u.putText("created_at", now, false);
    const QByteArray business = id.toUtf8();
    u.run(c, tableNamed(db, "companies"), business, false);
    c.noteWrite(QStringLiteral("companies"));
}

// A pulled row left alone because it belongs to another business: named, never shown.
void skipped(PullOutcome& out, const char* table, const QString& id) {
    ++out.skippedCount;
    qDebug().noquote() << QStringLiteral("[CloudSync] Skipped a pulled row of another business: %1 %2")
                              .arg(QLatin1StringView(table), id);
}

void applyNotification(Context& ctx, const PulledRow& row, PullOutcome& out) {
    Upsert u("notifications", "app_notifications", row, &ctx.answer);
    const QString id = u.textOf(row.value(QLatin1String("id"))).value_or(QString());
    if (id.isEmpty()) return;
    u.putText("id", id, false);
    companyRule(u, ctx);
    const QString title = QString::fromUtf8(u.textForm("title", "title", {}));
    const QString message = QString::fromUtf8(u.textForm("message", "message", {}));
    const QString type = QString::fromUtf8(u.textForm("type", "type", "info"));
    const PulledValue related = row.value(QLatin1String("relatedId"));
    const std::optional<QString> relatedId = u.textOf(related);
    if (relatedId)
        u.putText("related_id", *relatedId, !related.isUndefined());
    else
        u.putNull("related_id", !related.isUndefined());
    const PulledValue read = row.value(QLatin1String("isRead"));
    const bool isRead = read.type == QJsonValue::Bool && read.boolean;
    u.putBool("is_read", isRead, !read.isUndefined());
    u.createdAt(ctx.now);

    const bool existed =
        !ctx.c.select(QStringLiteral("SELECT 1 FROM app_notifications WHERE id = ? LIMIT 1"), {SqlValue::text(id)})
             .isEmpty();
    if (!u.run(ctx.c, tableNamed(ctx.db, "app_notifications"), ctx.businessUtf8, ctx.sole)) {
        skipped(out, "app_notifications", id);
        return;
    }
    ctx.c.noteWrite(QStringLiteral("app_notifications"));
    if (!existed && !isRead && !title.isEmpty())
        out.notifications.append({int(stableTextHash(id) % 80000u) + 10000, title, message,
                                  notificationPayload(type, relatedId)});
}

}  // namespace

std::optional<QString> jsonText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null: return std::nullopt;
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

QString notificationPayload(const QString& type, const std::optional<QString>& relatedId) {
    // The id becomes part of a route only when it cannot change the route's shape.
    static const QRegularExpression safeId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const bool usable = relatedId && safeId.match(*relatedId).hasMatch();
    if ((type == QLatin1String("invoice_due_soon") || type == QLatin1String("invoice_overdue")) && usable)
        return QStringLiteral("/invoices/detail/") + *relatedId;
    if (type == QLatin1String("bill_due_soon") && usable) return QStringLiteral("/purchases/detail/") + *relatedId;
    if (type == QLatin1String("stock_alert")) return QStringLiteral("/purchases");
    if (type == QLatin1String("daily_summary")) return QStringLiteral("/reports");
    return QStringLiteral("/notifications");
}

void ensureUserExists(Connection& c, const QString& userId, const QString& companyId) {
    if (userId.isEmpty()) return;
    if (!c.select(QStringLiteral("SELECT 1 FROM users WHERE id = ? LIMIT 1"), {SqlValue::text(userId)}).isEmpty()) return;
    c.execute(QStringLiteral("INSERT INTO users (id, company_id, name, email, password_hash, role, created_at) "
                             "VALUES (?, ?, 'Admin', ?, '', 'admin', ?)"),
              {SqlValue::text(userId), SqlValue::text(companyId), SqlValue::text(QString::fromUtf8(config::placeholderEmail)),
               SqlValue::text(nowTimestampText())},
              {QStringLiteral("users")});
}

void rekeyCompany(Connection& c, const QString& from, const QString& to) {
    static const char* const tables[] = {"accounts", "customers",        "suppliers", "products",     "invoices",
                                         "bills",    "payments",         "expenses",  "journal_entries", "users",
                                         "tax_rates", "bank_accounts",   "app_notifications", "audit_logs"};
    c.transaction([&](Connection& t) {
        for (const char* table : tables)
            t.execute(QStringLiteral("UPDATE \"%1\" SET company_id = ? WHERE company_id = ?").arg(QLatin1String(table)),
                      {SqlValue::text(to), SqlValue::text(from)}, {QString::fromLatin1(table)});
        t.execute(QStringLiteral("DELETE FROM companies WHERE id = ?"), {SqlValue::text(from)},
                  {QStringLiteral("companies")});
    });
}

PullOutcome applyPull(Connection& c, const AppDatabase& db, const SyncAnswer& answer, const QString& localBusinessId) {
    PullOutcome out;
    QHash<QByteArray, QByteArray> localDates;
    LocalStampConverter localStamps;
    QHash<QPair<const TableDescriptor*, quint64>, QString> columnChecks;
    t_localDates = &localDates;
    t_localStamps = &localStamps;
    t_columnChecks = &columnChecks;
    const auto forget = qScopeGuard([] {
        t_localDates = nullptr;
        t_localStamps = nullptr;
        t_columnChecks = nullptr;
    });
    Context ctx{c, db, answer, {}, {}, nowTimestampText().toUtf8(), {}, {}};
    ctx.setBusiness(localBusinessId);

    const QJsonValue companyValue = answer.pullValue("company");
    if (companyValue.isObject()) {
        const QJsonObject company = companyValue.toObject();
        std::optional<QString> id = jsonText(company.value(QLatin1String("id")));
        if (!id) id = jsonText(company.value(QLatin1String("Id")));
        const QString newId = id.value_or(localBusinessId);
        // Another business of this device is never folded into, nor its record rewritten.
        const bool another = !newId.isEmpty() && newId != localBusinessId &&
                             !c.select(QStringLiteral("SELECT 1 FROM companies WHERE id = ?"), {SqlValue::text(newId)})
                                  .isEmpty();
        if (another) {
            ++out.skippedCount;
            qDebug().noquote() << QStringLiteral("[CloudSync] Skipped the pulled business record: companies %1 is "
                                                 "another business on this device")
                                      .arg(newId);
        } else if (!newId.isEmpty()) {
            upsertCompany(c, db, company, newId, QString::fromUtf8(ctx.now));
            if (!localBusinessId.isEmpty() && localBusinessId != newId) {
                rekeyCompany(c, localBusinessId, newId);
                out.replacedCompanyId = localBusinessId;
            }
            out.companyId = newId;
            if (!company.value(QLatin1String("name")).isUndefined())
                out.companyName = jsonText(company.value(QLatin1String("name")));
            ctx.setBusiness(newId);
        }
    }

    ctx.sole = c.select(QStringLiteral("SELECT 1 FROM companies WHERE id <> ? LIMIT 1"), {SqlValue::text(ctx.businessId)})
                   .isEmpty();

    // Lists are applied in their fixed order whatever order the answer has them in; each is
    // read element by element from the body.
    for (const ListSpec& spec : kLists) {
        bool wrote = false;
        const TableDescriptor& table = tableNamed(db, spec.table);
        answer.forEachRow(answer.pullMember(spec.key), spec.key, [&](const PulledRow& row) {
            Upsert u(spec.key, spec.table, row, &answer);
            if (!spec.row(u, ctx)) return;
            if (!u.run(c, table, ctx.businessUtf8, ctx.sole, &ctx.prepared)) {
                skipped(out, spec.table, u.textOf(row.value(QLatin1String("id"))).value_or(QString()));
                return;
            }
            wrote = true;
            if (spec.counted) ++out.pulledCount;
        });
        if (wrote) c.noteWrite(QString::fromLatin1(spec.table));
    }

    JsonSpan notifications = answer.pullMember("notifications");
    if (!notifications.present() || notifications.type == QJsonValue::Null)
        notifications = answer.pullMember("appNotifications");
    answer.forEachRow(notifications, "notifications", [&](const PulledRow& row) { applyNotification(ctx, row, out); });
    return out;
}

}  // namespace kesto
