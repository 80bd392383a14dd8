/*
 * Writes the server's pull into the local database. applyPull settles the business record first,
 * which may move this device's data to the id the server gave, and only then reads the row lists,
 * since their rows are applied under the business id held in the context. Each row passes through
 * takeRow and Upsert::run, while a PullOutcome gathers the counts, the change of business and the
 * notifications to raise. The remaining functions turn JSON values into text, choose a
 * notification's route, and prepare or move company and user rows.
 */
#include "core/services/sync_pull.h"

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/services/pull_checks.h"
#include "core/services/pull_tables.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/text_hash.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

namespace kesto {
namespace {

using pull::Upsert;

// The business record: each key in camelCase, else with a capital first letter.
std::optional<QString> companyText(const QJsonObject& company, const char* key) {
    // A null under the camelCase key counts as missing, so the capital form is still tried:
    // "ownerName", then "OwnerName". An empty string is a value and ends the search. `key` must
    // not be empty, because its first letter is replaced.
    const QString camel = QLatin1String(key);
    if (auto t = jsonText(company.value(camel))) return t;
    QString capital = camel;
    capital[0] = capital[0].toUpper();
    return jsonText(company.value(capital));
}

void upsertCompany(Connection& c, const AppDatabase& db, const QJsonObject& company, const QString& id, const QString& now) {
    const PulledRow none;  // every value is put explicitly
    Upsert u("company", "companies", none, nullptr);
    u.putText("id", id, false);
    auto column = [&](const char* col, const char* key, std::optional<QString> fallback) {
        // The last argument is true only for a text the server sent, and false for a fallback or a
        // null. That difference lets a stored value stay when the key is missing, so a default
        // must not be passed as true. An empty string from the server counts as sent.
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
    // The rest of the profile, sent by newer peers only: without a key the stored value stays.
    column("industry", "industry", std::nullopt);
    column("contact_info", "contactInfo", std::nullopt);
    column("location", "location", std::nullopt);
    column("invoice_prefix", "invoicePrefix", QStringLiteral("INV"));
    column("bill_prefix", "billPrefix", QStringLiteral("BILL"));
    column("invoice_footer_note", "invoiceFooterNote", std::nullopt);
    if (const std::optional<QString> month = companyText(company, "fiscalYearStart")) {
        bool whole = false;
        // companyText gives the number 4 and the string "4" the same text, and both pass. "4.5",
        // "13" and "May" throw, which ends the pull at this point instead of storing a month that
        // does not exist.
        const int m = month->toInt(&whole);
        if (!whole || m < 1 || m > 12)
            throw AppException(QStringLiteral("company: \"fiscalYearStart\" must be a month from 1 to 12, not ") + *month);
        u.put("fiscal_year_start", BorrowedValue::whole(m), true);
    } else {
        u.put("fiscal_year_start", BorrowedValue::whole(1), false);
    }
    u.putText("created_at", now, false);
    // The lists get the same id as UTF-8 from the context; here it is made from `id`, because the
    // context is moved to the new business only after this call.
    const QByteArray business = id.toUtf8();
    u.run(c, pull::tableNamed(db, "companies"), business, false);
    c.noteWrite(QStringLiteral("companies"));
}

// A pulled row left alone because it belongs to another business: named, never shown.
void skipped(PullOutcome& out, const char* table, const QString& id) {
    // Counted for the caller as well as logged; the log line carries only the table and the id,
    // none of the row's contents.
    ++out.skippedCount;
    qDebug().noquote() << QStringLiteral("[CloudSync] Skipped a pulled row of another business: %1 %2")
                              .arg(QLatin1StringView(table), id);
}

// A new unread notification with a title is raised once the pull has committed.
void raiseIfNew(const Upsert& u, const QString& id, PullOutcome& out) {
    // Reads the values put into the upsert rather than the raw row. A column that was not put, or
    // holds something other than text, gives nullopt.
    const auto text = [&](const char* column) -> std::optional<QString> {
        const BorrowedValue* v = u.putValue(QLatin1StringView(column));
        if (!v || v->kind != BorrowedValue::Text) return std::nullopt;
        return QString::fromUtf8(v->text, v->size);
    };
    const BorrowedValue* read = u.putValue(QLatin1StringView("is_read"));
    const QString title = text("title").value_or(QString());
    // A missing `is_read` counts as unread. A row already read, or one without a title, raises
    // nothing.
    if ((read && read->integer) || title.isEmpty()) return;
    // The notification's number is derived from the row's id: a hash of 123456 leaves 43456 and
    // gives 53456. Two ids can share a number.
    out.notifications.append({int(stableTextHash(id) % 80000u) + 10000, title, text("message").value_or(QString()),
                              notificationPayload(text("type").value_or(QString()), text("related_id"))});
}

}  // namespace

std::optional<QString> jsonText(const QJsonValue& value) {
    // Absent and null both give nullopt, while an empty string stays a text; companyText depends
    // on that to tell a missing value from an empty one.
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null: return std::nullopt;
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are written without exponent or decimal point, so an id sent as 5.0
        // becomes "5". The bound is 2^53, above which a double no longer holds every whole number;
        // it also keeps the cast within qint64.
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return QString::number(qint64(d));
        // The fewest digits that read back as the same double: 0.1 stays "0.1".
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
    // "INV-12" is usable; "a/b" or "x?y" is not. An invoice or bill notification without a usable
    // id falls through to the general list at the end, while the stock and summary types never
    // look at the id.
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
    // A user already there is left untouched, whatever its company, so a repeated call changes
    // nothing.
    if (!c.select(QStringLiteral("SELECT 1 FROM users WHERE id = ? LIMIT 1"), {SqlValue::text(userId)}).isEmpty()) return;
    c.execute(QStringLiteral("INSERT INTO users (id, company_id, name, email, password_hash, role, created_at) "
                             "VALUES (?, ?, 'Admin', ?, '', 'admin', ?)"),
              {SqlValue::text(userId), SqlValue::text(companyId), SqlValue::text(QString::fromUtf8(config::placeholderEmail)),
               SqlValue::text(nowTimestampText())},
              {QStringLiteral("users")});
}

// Copies the row of `from` under the id `to`, so that the columns the server does not send survive
// the change of id. Does nothing when `to` already has a row, and inserts nothing when `from` has
// none.
void carryCompanyRow(Connection& c, const QString& from, const QString& to) {
    if (from.isEmpty() || from == to) return;
    if (!c.select(QStringLiteral("SELECT 1 FROM companies WHERE id = ?"), {SqlValue::text(to)}).isEmpty()) return;
    QStringList columns;
    // The columns are read from the database itself, so one added to the table later is carried
    // without a change here. `id` is left out because it gets the new value.
    for (const ResultRow& r : c.select(QStringLiteral("SELECT name FROM pragma_table_info('companies')")))
        if (const QString name = std::get<QString>(r.at(0)); name != QLatin1String("id")) columns << '"' + name + '"';
    const QString list = columns.join(',');
    // Both %1 take the same list, which keeps target and source columns in the same order. The
    // first parameter is the new id, the second the old one.
    c.execute(QStringLiteral("INSERT INTO companies (id,%1) SELECT ?,%1 FROM companies WHERE id = ?").arg(list),
              {SqlValue::text(to), SqlValue::text(from)}, {QStringLiteral("companies")});
}

// Moves the rows of the listed tables to the new id and then removes the old company. A table with
// a `company_id` that is not listed here would keep pointing at the deleted business, so a new one
// must be added.
void rekeyCompany(Connection& c, const QString& from, const QString& to) {
    static const char* const tables[] = {"accounts", "customers",        "suppliers", "products",     "invoices",
                                         "bills",    "payments",         "expenses",  "journal_entries", "users",
                                         "tax_rates", "bank_accounts",   "app_notifications", "audit_logs"};
    // One transaction, so the tables change business together or not at all.
    c.transaction([&](Connection& t) {
        for (const char* table : tables)
            t.execute(QStringLiteral("UPDATE \"%1\" SET company_id = ? WHERE company_id = ?").arg(QLatin1String(table)),
                      {SqlValue::text(to), SqlValue::text(from)}, {QString::fromLatin1(table)});
        // Last, when the listed tables no longer refer to this company.
        t.execute(QStringLiteral("DELETE FROM companies WHERE id = ?"), {SqlValue::text(from)},
                  {QStringLiteral("companies")});
    });
}

PullOutcome applyPull(Connection& c, const AppDatabase& db, const SyncAnswer& answer, const QString& localBusinessId) {
    PullOutcome out;
    const pull::PullScope scope;
    PullGuard guard(c);
    pull::Context ctx{c, db, answer, {}, {}, nowTimestampText().toUtf8(), {}, {}};
    ctx.setBusiness(localBusinessId);

    // Without a company object the whole block is passed over, and the lists are applied under
    // `localBusinessId`.
    const QJsonValue companyValue = answer.pullValue("company");
    if (companyValue.isObject()) {
        const QJsonObject company = companyValue.toObject();
        std::optional<QString> id = jsonText(company.value(QLatin1String("id")));
        if (!id) id = jsonText(company.value(QLatin1String("Id")));
        // A record without an id is taken as this device's own business.
        const QString newId = id.value_or(localBusinessId);
        // Another business of this device is never folded into, nor its record rewritten.
        const bool another = !newId.isEmpty() && newId != localBusinessId &&
                             !c.select(QStringLiteral("SELECT 1 FROM companies WHERE id = ?"), {SqlValue::text(newId)})
                                  .isEmpty();
        // Say the device is on A and the server sends B. If B already has a row here, its record
        // is skipped and the context stays on A, though the lists below are still read. If not,
        // A's row is copied to B, B gets the server's values, and A's rows move over before A is
        // deleted.
        if (another) {
            ++out.skippedCount;
            qDebug().noquote() << QStringLiteral("[CloudSync] Skipped the pulled business record: companies %1 is "
                                                 "another business on this device")
                                      .arg(newId);
        } else if (!newId.isEmpty()) {
            // The server's record does not hold the whole profile: what it leaves out stays.
            carryCompanyRow(c, localBusinessId, newId);
            // Must follow carryCompanyRow: once this has created the new row, the copy would
            // return early and the unsent part of the profile would be lost.
            upsertCompany(c, db, company, newId, QString::fromUtf8(ctx.now));
            if (!localBusinessId.isEmpty() && localBusinessId != newId) {
                // Comes after both steps above, because it deletes the old row that the copy reads
                // from.
                rekeyCompany(c, localBusinessId, newId);
                out.replacedCompanyId = localBusinessId;
            }
            out.companyId = newId;
            if (!company.value(QLatin1String("name")).isUndefined())
                out.companyName = jsonText(company.value(QLatin1String("name")));
            // From here on the rows are applied under the new id, the one the device's existing
            // rows have just been moved to.
            ctx.setBusiness(newId);
        }
    }

    // True when no other business has a row on this device. Asked only now, because before
    // rekeyCompany the old row would still have counted as another business.
    ctx.sole = c.select(QStringLiteral("SELECT 1 FROM companies WHERE id <> ? LIMIT 1"), {SqlValue::text(ctx.businessId)})
                   .isEmpty();

    // Each list is read element by element from the body.
    for (const pull::ListPlan& plan : pull::listPlans(db)) {
        const pull::ListSpec& spec = *plan.spec;
        const TableDescriptor& table = pull::tableNamed(db, spec.table);
        // The alternate key is used only when the main one is absent or null; an empty list under
        // the main key is an answer and is kept.
        JsonSpan list = answer.pullMember(spec.key);
        if (spec.alternateKey && (!list.present() || list.type == QJsonValue::Null))
            list = answer.pullMember(spec.alternateKey);
        bool wrote = false;
        answer.forEachRow(list, spec.key, [&](const PulledRow& row) {
            Upsert u(spec.key, spec.table, row, plan.owner, &answer);
            // A row refused here is neither written nor added to skippedCount.
            if (!pull::takeRow(u, plan, ctx)) return;
            // The id and the lookup below are needed only for lists that notify. The lookup has to
            // come before run(), after which the row would be found even if it was new.
            const QString id = spec.notifies ? u.textOf(row.value(QLatin1String("id"))).value_or(QString()) : QString();
            const bool existed = spec.notifies && !c.select(QStringLiteral("SELECT 1 FROM app_notifications WHERE id = ? LIMIT 1"),
                                                            {SqlValue::text(id)})
                                                       .isEmpty();
            // False means the row belongs to another business: it is counted as skipped, and the
            // next row is read.
            if (!u.run(c, table, ctx.businessUtf8, ctx.sole, &ctx.prepared)) {
                skipped(out, spec.table, u.textOf(row.value(QLatin1String("id"))).value_or(QString()));
                return;
            }
            // Set only after a row went in, so a list whose rows were all refused does not report
            // its table as written. The report below is made once per list, not per row.
            wrote = true;
            if (spec.counted) ++out.pulledCount;
            if (spec.notifies && !existed) raiseIfNew(u, id, out);
        });
        if (wrote) c.noteWrite(QString::fromLatin1(spec.table));
    }
    // Asked after the business record and all lists have been applied; the outcome is returned
    // only if this does not throw.
    guard.check();
    return out;
}

}  // namespace kesto
