/*
 * Works out, once, how each pulled list fills its table, and then fills an Upsert from a pulled
 * row by that plan. A plan is made from the table's column descriptors, changed by the rules
 * below, so takeRow only walks ready steps and looks up no rule per row. Step order matters: the
 * company step has to run before the creator step that uses its result, and the first step to
 * refuse a value decides the error. The Context carries what rows share through a pull, such as
 * the business, the time given to absent stamps and the users already made sure of.
 */
#include "core/services/pull_tables.h"

#include "core/database/app_database.h"
#include "core/database/table_descriptor.h"
#include "core/services/sync_pull.h"
#include "core/utils/app_exception.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace kesto::pull {
namespace {

// Lists are applied in this order whatever order the answer has them in: a line's parent
// is written before the line.
const ListSpec kLists[] = {
    {"accounts", nullptr, "accounts", true, false, {}},
    {"customers", nullptr, "customers", true, false, {}},
    {"suppliers", nullptr, "suppliers", true, false, {}},
    {"bankAccounts", nullptr, "bank_accounts", true, false, {}},
    {"taxRates", nullptr, "tax_rates", true, false, {}},
    {"products", nullptr, "products", true, false, {}},
    {"invoices", nullptr, "invoices", true, false, {}},
    {"invoiceLines", nullptr, "invoice_lines", false, false, {"invoices", "invoice_id"}},
    {"bills", nullptr, "bills", true, false, {}},
    {"billLines", nullptr, "bill_lines", false, false, {"bills", "bill_id"}},
    {"payments", nullptr, "payments", true, false, {}},
    {"expenses", nullptr, "expenses", true, false, {}},
    {"journalEntries", nullptr, "journal_entries", true, false, {}},
    {"journalLines", nullptr, "journal_lines", false, false, {"journal_entries", "entry_id"}},
    {"bankTransactions", nullptr, "bank_transactions", true, false, {"bank_accounts", "bank_account_id"}},
    {"stockMovements", nullptr, "stock_movements", true, false, {"products", "product_id"}},
    {"currencies", nullptr, "currencies", false, false, {}},
    {"exchangeRates", nullptr, "exchange_rates", false, false, {}},
    {"notifications", "appNotifications", "app_notifications", false, true, {}},
};

// One exception to taking a column by its field name and type. A member left at nullptr leaves
// that part to the descriptor: the payment_terms rule changes only the key, so the column keeps
// its own default.
struct ColumnRule {
    const char* table;  // nullptr: every table with the column
    const char* column;
    Take take;
    const char* key = nullptr;       // when not the column's field name
    const char* fallback = nullptr;  // when not the column's default (nor empty, nor 0)
    const char* other = nullptr;     // the second key of FirstOf and LargerSide
};

// A table's own rule goes before a rule for every table.
const ColumnRule kRules[] = {
    {nullptr, "id", Take::Id},
    {nullptr, "company_id", Take::Company},
    {nullptr, "created_by", Take::Creator},
    {nullptr, "created_at", Take::Stamp},
    {nullptr, "currency", Take::ByType, nullptr, "PKR"},

    {"accounts", "type", Take::ByType, nullptr, "expense"},
    {"suppliers", "payment_terms", Take::ByType, "paymentTermsDays"},
    // The supported bank's id: a server that does not know it sends null, which keeps the link.
    {"bank_accounts", "bank_id", Take::KeptWhenNull},
    {"bank_accounts", "account_name", Take::ByType, "name", "Bank"},
    {"bank_accounts", "bank_name", Take::ByType, nullptr, "Bank"},
    {"bank_accounts", "account_type", Take::ByType, nullptr, "Savings"},
    {"tax_rates", "type", Take::AnyText},
    // Links are read as the push sends them: a key the row lacks (an older peer's) keeps the
    // stored link, null clears it.
    {"invoices", "invoice_date", Take::Date},
    {"invoices", "due_date", Take::Date},
    {"invoices", "email_sent_at", Take::Skip},
    {"bills", "bill_date", Take::Date},
    {"bills", "due_date", Take::Date},
    {"bill_lines", "line_total", Take::FirstOf, "amount", nullptr, "lineTotal"},
    {"payments", "payment_date", Take::Date},
    {"payments", "type", Take::ByType, nullptr, "received"},
    {"payments", "entity_type", Take::ByType, nullptr, "customer"},
    {"payments", "method", Take::ByType, nullptr, "cash"},
    {"expenses", "expense_date", Take::Date},
    {"expenses", "paid_from", Take::ByType, nullptr, "cash"},
    {"journal_entries", "entry_date", Take::DateOrToday},
    {"journal_entries", "ref_number", Take::ByType, "entryNumber"},
    // A new entry without a currency takes the column's own, not the lines' "PKR".
    {"journal_entries", "currency", Take::ByType, nullptr, nullptr},
    {"journal_entries", "status", Take::Lowercase, nullptr, "posted"},
    {"journal_entries", "posted_at", Take::NullableStamp, "updatedAt"},
    {"journal_entries", "reversed_by", Take::ByType, "reversedById"},
    {"journal_lines", "base_amount", Take::LargerSide, "debit", nullptr, "credit"},
    {"bank_transactions", "transaction_date", Take::DateOrToday},
    {"stock_movements", "movement_date", Take::DateOrToday},
    {"stock_movements", "type", Take::ByType, nullptr, "in"},
    {"stock_movements", "reference_type", Take::ByType, "sourceType"},
    {"stock_movements", "reference_id", Take::ByType, "sourceId"},
    {"currencies", "id", Take::IdOrCode},
    {"exchange_rates", "rate", Take::ByType, nullptr, "1"},
    {"exchange_rates", "effective_date", Take::DateOrToday, "rateDate"},
    {"app_notifications", "id", Take::AnyId},
    {"app_notifications", "title", Take::AnyText},
    {"app_notifications", "message", Take::AnyText},
    {"app_notifications", "type", Take::AnyText, nullptr, "info"},
    {"app_notifications", "related_id", Take::AnyTextOrNull},
    {"app_notifications", "is_read", Take::TrueOnly},
};

// Where the keys are checked in another order than the columns', the order they are checked
// in (it decides which fault a row with several is refused for): each list's columns in that
// order, at the place of the first of them.
const struct {
    const char* table;
    // A shorter list is filled up with nullptr, where orderKeys stops: accounts uses two places,
    // bank_accounts all three. A fourth name needs a larger array.
    const char* columns[3];
} kKeyOrder[] = {
    {"accounts", {"is_system", "is_active"}},
    {"bank_accounts", {"account_name", "bank_name", "manual_bank_name"}},
};

// Rules are not merged: a table's own rule replaces the general one whole. So
// journal_entries.currency, which names no fallback, does not inherit "PKR" from the general
// currency rule.
const ColumnRule* ruleFor(const char* table, const QString& column) {
    const ColumnRule* general = nullptr;
    for (const ColumnRule& r : kRules) {
        if (column != QLatin1StringView(r.column)) continue;
        if (r.table && std::strcmp(r.table, table) == 0) return &r;
        // Only remembered, not returned, because the table's own rule may stand further down the
        // list.
        if (!r.table && !general) general = &r;
    }
    return general;
}

// Nullability changes the outcome only for texts; a nullable number, integer or boolean is taken
// like any other.
Take byType(const ColumnDescriptor& column) {
    switch (column.type()) {
    case ValueType::Text: return column.isNullable() ? Take::NullableText : Take::Text;
    case ValueType::Real: return Take::Number;
    case ValueType::Integer: return Take::Integer;
    case ValueType::Boolean: return Take::Boolean;
    }
    return Take::Text;
}

Step stepFor(const char* table, const ColumnDescriptor& column) {
    const ColumnRule* rule = ruleFor(table, column.name());
    Step s;
    s.take = rule ? rule->take : Take::ByType;
    // ByType is settled here, so no finished step carries it and takeRow has nothing to do for it.
    if (s.take == Take::ByType) s.take = byType(column);
    // The step owns the bytes of its names. takeRow hands pointers into them to the Upsert, which
    // works because the plans are static and stay in place between rows.
    s.column = column.name().toLatin1();
    s.key = rule && rule->key ? QByteArray(rule->key) : column.fieldName().toLatin1();
    if (rule && rule->other) s.other = rule->other;
    // The default: the rule's, else the column's own.
    SqlValue::Value fallback;
    // A rule's fallback is written as text and converted to the column's type: "1" for a real
    // column becomes 1.0. For a boolean only the exact text "true" gives true, and a text that is
    // no number gives 0.
    if (rule && rule->fallback) {
        const QString text = QString::fromUtf8(rule->fallback);
        if (column.type() == ValueType::Text) fallback = text;
        else if (column.type() == ValueType::Boolean) fallback = text == QLatin1String("true");
        else if (column.type() == ValueType::Integer) fallback = text.toLongLong();
        else fallback = text.toDouble();
    } else if (column.defaultValue()) {
        fallback = column.defaultValue()->value();
    }
    // At most one of these four matches; the other fallbacks stay empty, 0 or false. The default
    // has to be of the kind the step's Take reads, since Number looks only at fallbackNumber and
    // Integer only at fallbackInteger.
    if (const QString* t = std::get_if<QString>(&fallback)) s.fallbackText = t->toUtf8();
    if (const double* d = std::get_if<double>(&fallback)) s.fallbackNumber = *d;
    if (const qint64* i = std::get_if<qint64>(&fallback)) s.fallbackInteger = *i;
    if (const bool* b = std::get_if<bool>(&fallback)) s.fallbackBool = *b;
    return s;
}

// Gathers the listed columns at the place of the earliest of them and leaves the rest in order.
// For accounts, steps id, is_active, name, is_system become id, is_system, is_active, name: the
// earliest listed one is at index 1, both are taken out, and both go back in at 1 in the listed
// order.
void orderKeys(const char* table, std::vector<Step>& steps) {
    for (const auto& order : kKeyOrder) {
        if (std::strcmp(order.table, table) != 0) continue;
        std::vector<Step> moved;
        auto first = steps.end();
        for (const char* column : order.columns) {
            if (!column) break;
            const auto at = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.column == column; });
            // A column whose rule is Skip has no step, so naming one in kKeyOrder ends here too.
            if (at == steps.end()) throw AppException(QStringLiteral("No column %1 in %2").arg(column, table));
            moved.push_back(*at);
            if (first == steps.end() || at < first) first = at;
        }
        // Kept as an index because the erase invalidates iterators. It still points to the right
        // place afterwards, as nothing before the earliest moved step is removed.
        const qsizetype place = first - steps.begin();
        steps.erase(std::remove_if(steps.begin(), steps.end(),
                                   [&](const Step& s) {
                                       return std::any_of(moved.begin(), moved.end(),
                                                          [&](const Step& m) { return m.column == s.column; });
                                   }),
                    steps.end());
        steps.insert(steps.begin() + place, moved.begin(), moved.end());
    }
}

// The statuses each table's rows may hold: what this program writes, what the phone edition
// does ("overdue" invoices, "sent" and "cancelled" bills), and what the reports know to leave
// out ("cancelled" and "rejected" expenses).
const struct {
    const char* table;
    // The longest list has six names, which leaves room for the closing nullptr.
    const char* statuses[7];  // ended by nullptr
} kStatuses[] = {
    {"invoices", {"draft", "sent", "partial", "paid", "overdue", "cancelled"}},
    {"bills", {"draft", "unpaid", "sent", "partial", "paid", "cancelled"}},
    {"expenses", {"pending", "approved", "paid", "cancelled", "rejected"}},
    {"journal_entries", {"draft", "posted", "voided"}},
};

// Judges the value already put in the Upsert, so a default is checked as well as a pulled status.
// The comparison is case-sensitive; journal entries have been lowercased by their own rule before
// they get here. A table without an entry in kStatuses is not checked.
void checkStatus(const Upsert& u, const char* table) {
    for (const auto& known : kStatuses) {
        if (std::strcmp(known.table, table) != 0) continue;
        const BorrowedValue* v = u.putValue(QLatin1StringView("status"));
        // A missing or NULL status passes here; whether the column may hold NULL is for the
        // table's column check when the row is run.
        if (!v || v->kind != BorrowedValue::Text) return;
        const QByteArrayView status(v->text, v->size);
        QStringList names;
        for (const char* s : known.statuses) {
            if (!s) break;
            if (status == QByteArrayView(s)) return;
            names << QString::fromLatin1(s);
        }
        throw AppException(QStringLiteral("%1: \"status\" must be one of %2, not \"%3\"")
                               .arg(u.rowName(), names.join(QStringLiteral(", ")), QString::fromUtf8(status)));
    }
}

// Makes sure of the user before the row that names it is written, once per user and pull.
// companyId is what the company step returned, and is still empty if that step has not run.
void creatorRule(Upsert& u, Context& ctx, const char* column, const char* key, QByteArrayView companyId) {
    const std::optional<QByteArrayView> creator = u.textFormOf(key);
    if (creator && !creator->isEmpty()) {
        // Wraps the row's bytes without copying, for the lookup alone. The set outlives the row,
        // so the insert below makes a copy of its own.
        const QByteArray known = QByteArray::fromRawData(creator->data(), creator->size());
        if (!ctx.knownUsers.contains(known)) {
            ensureUserExists(ctx.c, QString::fromUtf8(*creator), QString::fromUtf8(companyId));
            ctx.knownUsers.insert(QByteArray(creator->data(), creator->size()));
        }
        u.putText(column, *creator, true);
    } else {
        // A creator sent as an empty text rewrites the stored one to "admin"; an absent one gives
        // "admin" only to a new row.
        u.putText(column, QByteArrayView("admin"), creator.has_value());
    }
    // Remembers which key filled the column, so that a later refusal by the column check can name
    // the key the sender used.
    u.from(key);
}

}  // namespace

const TableDescriptor& tableNamed(const AppDatabase& db, const char* name) {
    for (const TableDescriptor* t : db.allSchemaEntities())
        if (t->entityName() == QLatin1StringView(name)) return *t;
    // Throwing here means a table name in kLists that the schema lacks stops the plans from being
    // made, instead of leaving a list out.
    throw AppException(QStringLiteral("No table %1").arg(QLatin1StringView(name)));
}

const std::vector<ListPlan>& listPlans(const AppDatabase& db) {
    // The schema is the program's own, the same in every database: the plans are worked out
    // once.
    static const std::vector<ListPlan> plans = [&db] {
        // If anything below throws, the static stays uninitialised and the next call tries again
        // from the start.
        std::vector<ListPlan> made;
        for (const ListSpec& spec : kLists) {
            // Both pointers lead into kLists, which lives as long as the plans. The owner starts
            // as the parent link, if there is one; a company_id column sets it even without a
            // parent. With neither it stays null, and the row is written without an ownership
            // test.
            ListPlan plan{&spec, spec.owner.parent ? &spec.owner : nullptr, {}};
            for (const ColumnDescriptor* column : tableNamed(db, spec.table).columns()) {
                // A row with a business of its own belongs to it.
                if (column->name() == QLatin1String("company_id")) plan.owner = &spec.owner;
                Step step = stepFor(spec.table, *column);
                // A skipped column never enters the statement: an existing row keeps its value,
                // and a new row gets whatever the database gives a column left out.
                if (step.take != Take::Skip) plan.steps.push_back(std::move(step));
            }
            // Only now are all the table's steps there to be found and moved.
            orderKeys(spec.table, plan.steps);
            made.push_back(std::move(plan));
        }
        return made;
    }();
    return plans;
}

// The column is marked for rewriting even when the business comes from the Context, so an existing
// row is set to it as well. The returned text goes on to the creator step.
QByteArrayView companyRule(Upsert& u, const Context& ctx) {
    const std::optional<QByteArrayView> id = u.textFormOf("companyId");
    const QByteArrayView company = u.putText("company_id", id && !id->isEmpty() ? *id : QByteArrayView(ctx.businessUtf8), true);
    u.from("companyId");
    return company;
}

// On false the Upsert may already hold some columns, so the caller must drop it and not run it.
bool takeRow(Upsert& u, const ListPlan& plan, Context& ctx) {
    QByteArrayView company;
    for (const Step& s : plan.steps) {
        const char* column = s.column.constData();
        const char* key = s.key.constData();
        switch (s.take) {
        case Take::Id:
            // The empty fallback makes a missing id look like an empty one, so both pass the row
            // over.
            if (u.text(column, key, {}).isEmpty()) return false;
            break;
        case Take::IdOrCode:
            if (u.text(column, u.has(key) ? key : "code", {}).isEmpty()) return false;
            break;
        case Take::AnyId: {
            const std::optional<QByteArrayView> id = u.textFormOf(key);
            if (!id || id->isEmpty()) return false;
            u.putText(column, *id, false);
            break;
        }
        case Take::Company: company = companyRule(u, ctx); break;
        case Take::Creator: creatorRule(u, ctx, column, key, company); break;
        case Take::Stamp: u.textForm(column, key, ctx.now, Upsert::Form::Stamp); break;
        case Take::NullableStamp: u.nullableStamp(column, key); break;
        case Take::Date: u.text(column, key, s.fallbackText, true); break;
        case Take::DateOrToday: u.dateForm(column, key); break;
        case Take::AnyText: u.textForm(column, key, s.fallbackText); break;
        case Take::AnyTextOrNull: {
            // Tells null from absent: a null that was sent clears the stored text, while an absent
            // key leaves it and gives NULL only to a new row.
            const bool given = !u.value(key).isUndefined();
            if (const std::optional<QByteArrayView> t = u.textFormOf(key))
                u.putText(column, *t, given);
            else
                u.putNull(column, given);
            break;
        }
        case Take::Lowercase: {
            const std::optional<QString> text = u.textOf(u.value(key));
            if (text)
                u.putText(column, text->toLower(), true);
            else
                u.putText(column, QByteArrayView(s.fallbackText), false);
            u.from(key);
            break;
        }
        case Take::KeptWhenNull: u.nullableText(column, key, true); break;
        case Take::TrueOnly: {
            // The number 1 or the text "true" counts as false here. An absent key gives false to a
            // new row and leaves a stored value alone.
            const PulledValue v = u.value(key);
            u.putBool(column, v.type == QJsonValue::Bool && v.boolean, !v.isUndefined());
            break;
        }
        case Take::FirstOf: {
            const char* second = s.other.constData();
            const std::optional<double> first = u.numberOf(key);
            const std::optional<double> then = u.numberOf(second);
            // Presence decides, not size: an amount of 0 beside a lineTotal of 250 gives 0, and
            // only without an amount is 250 taken. The key that supplied the value is also the one
            // named in errors.
            const std::optional<double> value = first ? first : then;
            if (value) u.checkAmount(first ? key : second, *value);
            u.putNumber(column, value.value_or(s.fallbackNumber), value.has_value());
            u.from(first ? key : second);
            break;
        }
        // For a journal line, debit 0 and credit 500 give 500. The first side wins whenever it is
        // above 0, so debit 120 and credit 500 give 120. With neither key present a new row gets 0
        // and a stored amount stays.
        case Take::LargerSide: {
            const char* second = s.other.constData();
            const double one = u.numberOf(key).value_or(0);
            const double two = u.numberOf(second).value_or(0);
            u.putNumber(column, one > 0 ? one : two, u.has(key) || u.has(second));
            u.from(one > 0 ? key : second);
            break;
        }
        case Take::Text: u.text(column, key, s.fallbackText); break;
        case Take::NullableText: u.nullableText(column, key); break;
        case Take::Number: u.number(column, key, s.fallbackNumber); break;
        case Take::Integer: u.integer(column, key, s.fallbackInteger); break;
        case Take::Boolean: u.boolean(column, key, s.fallbackBool); break;
        // Neither reaches this point in a plan: stepFor replaces ByType and listPlans leaves Skip
        // out. They are listed so that the switch names every Take.
        case Take::ByType:
        case Take::Skip: break;
        }
    }
    // Has to follow the loop, since it reads the status the steps have put.
    checkStatus(u, plan.spec->table);
    return true;
}

}  // namespace kesto::pull
