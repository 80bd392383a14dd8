/*
 * Streams the local data as one JSON object, straight from SQLite rows into a JsonWriter. A static
 * list of table specs says which arrays go out, where their rows come from and how each value is
 * written; BodyWriter turns a spec into one SELECT and one array. writeBody picks the business
 * first, because its id is bound into the scoped SELECTs, then writes lastSyncAt, the company
 * object and the arrays. The public functions share that path and differ in where the bytes land.
 * Any SQLite failure is thrown as SqliteError, so the output may then end in the middle of the
 * JSON.
 */
#include "core/services/sync_push.h"

#include "core/database/connection.h"
#include "core/database/database_errors.h"
#include "core/network/json_writer.h"
#include "core/services/sync_dates.h"

#include <QHash>
#include <sqlite3.h>

namespace kesto {
namespace {

// The kinds fall into two groups: Text to Utc read a result column, Empty to Now are written
// without one. writeValue deals with the second group first, since those fields have no column to
// ask about.
enum class Kind {
    Text,       // text or null
    Real,
    Integer,
    Bool,
    Utc,        // a stored date or timestamp as a UTC instant
    Empty,      // always ""
    True,       // always true
    One,        // always 1.0
    Now,        // the current UTC time
};

// One key of a row's object. A null sql has to go with a constant kind: writeTable then hands
// writeValue the index -1, which a kind that reads a column could not use.
struct Field {
    const char* key;
    // Pasted into the SELECT as it stands, so it may be a whole expression and must stay a literal
    // of this source, never input.
    const char* sql;  // column or expression; unused by the constant kinds
    Kind kind;
};

// One array of the body. The order of fields sets both the SELECT list and the order of keys, so a
// column is added in one place.
struct TableSpec {
    const char* key;    // array name in the body
    const char* table;
    // A clause that is set must contain ?1, since writeTable then binds the id and SQLite reports
    // a range error for a parameter the statement lacks.
    const char* scope;  // WHERE clause over ?1, the business id; nullptr: every row
    // Whether the rows add to pushedCount; they are sent either way. Invoice and bill lines stay
    // out of the count, journal lines are in it.
    bool counted;
    std::vector<Field> fields;
};

// For tables with a company_id of their own. Child tables have none in their clause and reach the
// business through a subquery on the parent's id.
const char* const kOwned = "company_id = ?1";

// Built on the first call and shared afterwards. Two keys may read one column: accounts, suppliers
// and bank accounts send created_at as updatedAt too. The bankName expression takes bank_name
// unless it is null, '' or 'Bank', then bank_id, then manual_bank_name, then 'Bank'; so bank_name
// 'Bank' with bank_id 'b1' gives 'b1'. A journal entry's updatedAt is posted_at, or created_at
// while that is null. totalCost is multiplied in SQL and becomes null when either factor is null.
const std::vector<TableSpec>& specs() {
    static const std::vector<TableSpec> s = {
        {"accounts", "accounts", kOwned, true,
         {{"id", "id", Kind::Text}, {"code", "code", Kind::Text}, {"name", "name", Kind::Text},
          {"type", "type", Kind::Text}, {"parentId", "parent_id", Kind::Text},
          {"description", "description", Kind::Text}, {"isSystem", "is_system", Kind::Bool},
          {"isActive", "is_active", Kind::Bool}, {"createdAt", "created_at", Kind::Utc},
          {"updatedAt", "created_at", Kind::Utc}}},
        {"customers", "customers", kOwned, true,
         {{"id", "id", Kind::Text}, {"name", "name", Kind::Text}, {"email", "email", Kind::Text},
          {"phone", "phone", Kind::Text}, {"address", "address", Kind::Text},
          {"billingAddress", "billing_address", Kind::Text}, {"deliveryAddress", "delivery_address", Kind::Text},
          {"taxNumber", "tax_number", Kind::Text}, {"creditLimit", "credit_limit", Kind::Real},
          {"isActive", "is_active", Kind::Bool}, {"createdAt", "created_at", Kind::Utc}}},
        {"suppliers", "suppliers", kOwned, true,
         {{"id", "id", Kind::Text}, {"name", "name", Kind::Text}, {"email", "email", Kind::Text},
          {"phone", "phone", Kind::Text}, {"address", "address", Kind::Text},
          {"taxNumber", "tax_number", Kind::Text}, {"paymentTermsDays", "payment_terms", Kind::Integer},
          {"notes", nullptr, Kind::Empty}, {"isActive", "is_active", Kind::Bool},
          {"createdAt", "created_at", Kind::Utc}, {"updatedAt", "created_at", Kind::Utc}}},
        {"taxRates", "tax_rates", kOwned, true,
         {{"id", "id", Kind::Text}, {"name", "name", Kind::Text}, {"rate", "rate", Kind::Real},
          {"taxAccountId", "tax_account_id", Kind::Text}, {"isDefault", nullptr, Kind::True},
          {"isActive", "is_active", Kind::Bool}, {"createdAt", nullptr, Kind::Now}, {"type", "type", Kind::Text}}},
        {"bankAccounts", "bank_accounts", kOwned, true,
         {{"id", "id", Kind::Text}, {"accountId", "account_id", Kind::Text}, {"bankId", "bank_id", Kind::Text},
          {"name", "account_name", Kind::Text},
          {"bankName",
           "CASE WHEN bank_name <> '' AND bank_name <> 'Bank' THEN bank_name "
           "ELSE COALESCE(bank_id, manual_bank_name, 'Bank') END",
           Kind::Text},
          {"manualBankName", "COALESCE(manual_bank_name, bank_name)", Kind::Text},
          {"accountNumber", "account_number", Kind::Text}, {"accountType", "account_type", Kind::Text},
          {"currency", "currency", Kind::Text}, {"openingBalance", "opening_balance", Kind::Real},
          {"dailyReceiveLimit", "daily_receive_limit", Kind::Real}, {"dailySendLimit", "daily_send_limit", Kind::Real},
          {"isDefault", nullptr, Kind::True}, {"isActive", "is_active", Kind::Bool},
          {"createdAt", "created_at", Kind::Utc}, {"updatedAt", "created_at", Kind::Utc}}},
        {"products", "products", kOwned, true,
         {{"id", "id", Kind::Text}, {"code", "code", Kind::Text}, {"name", "name", Kind::Text},
          {"description", "description", Kind::Text}, {"unit", "unit", Kind::Text}, {"type", "type", Kind::Text},
          {"salePrice", "sale_price", Kind::Real}, {"costPrice", "cost_price", Kind::Real},
          {"quantityOnHand", "quantity_on_hand", Kind::Real}, {"reorderLevel", "reorder_level", Kind::Real},
          {"costingMethod", "costing_method", Kind::Text}, {"taxRateId", "tax_rate_id", Kind::Text},
          {"isInventory", "is_inventory", Kind::Bool}, {"isActive", "is_active", Kind::Bool},
          {"inventoryAccountId", "inventory_account_id", Kind::Text}, {"cogsAccountId", "cogs_account_id", Kind::Text},
          {"incomeAccountId", "income_account_id", Kind::Text}}},
        {"invoices", "invoices", kOwned, true,
         {{"id", "id", Kind::Text}, {"invoiceNumber", "invoice_number", Kind::Text},
          {"customerId", "customer_id", Kind::Text}, {"invoiceDate", "invoice_date", Kind::Utc},
          {"dueDate", "due_date", Kind::Utc}, {"status", "status", Kind::Text}, {"subtotal", "subtotal", Kind::Real},
          {"discountAmount", "discount_amount", Kind::Real}, {"deliveryCharges", "delivery_charges", Kind::Real},
          {"taxAmount", "tax_amount", Kind::Real}, {"total", "total", Kind::Real},
          {"amountPaid", "amount_paid", Kind::Real}, {"currency", "currency", Kind::Text},
          {"notes", "notes", Kind::Text}, {"createdBy", "created_by", Kind::Text},
          {"createdAt", "created_at", Kind::Utc}, {"bankAccountId", "bank_account_id", Kind::Text},
          {"taxRateId", "tax_rate_id", Kind::Text}, {"entryId", "entry_id", Kind::Text}}},
        {"invoiceLines", "invoice_lines", "invoice_id IN (SELECT id FROM invoices WHERE company_id = ?1)", false,
         {{"id", "id", Kind::Text}, {"invoiceId", "invoice_id", Kind::Text}, {"productId", "product_id", Kind::Text},
          {"accountId", "account_id", Kind::Text}, {"description", "description", Kind::Text},
          {"quantity", "quantity", Kind::Real}, {"unitPrice", "unit_price", Kind::Real},
          {"discountPct", "discount_pct", Kind::Real}, {"taxRateId", "tax_rate_id", Kind::Text},
          {"lineTotal", "line_total", Kind::Real}, {"taxAmount", "tax_amount", Kind::Real}}},
        {"bills", "bills", kOwned, true,
         {{"id", "id", Kind::Text}, {"billNumber", "bill_number", Kind::Text},
          {"supplierId", "supplier_id", Kind::Text}, {"billDate", "bill_date", Kind::Utc},
          {"dueDate", "due_date", Kind::Utc}, {"status", "status", Kind::Text}, {"subtotal", "subtotal", Kind::Real},
          {"taxAmount", "tax_amount", Kind::Real}, {"total", "total", Kind::Real},
          {"amountPaid", "amount_paid", Kind::Real}, {"currency", "currency", Kind::Text},
          {"notes", "notes", Kind::Text}, {"createdBy", "created_by", Kind::Text},
          {"createdAt", "created_at", Kind::Utc}, {"entryId", "entry_id", Kind::Text}}},
        {"billLines", "bill_lines", "bill_id IN (SELECT id FROM bills WHERE company_id = ?1)", false,
         {{"id", "id", Kind::Text}, {"billId", "bill_id", Kind::Text}, {"productId", "product_id", Kind::Text},
          {"accountId", "account_id", Kind::Text}, {"taxRateId", "tax_rate_id", Kind::Text},
          {"description", "description", Kind::Text}, {"quantity", "quantity", Kind::Real},
          {"unitPrice", "unit_price", Kind::Real}, {"lineTotal", "line_total", Kind::Real},
          {"taxAmount", "tax_amount", Kind::Real}}},
        {"payments", "payments", kOwned, true,
         {{"id", "id", Kind::Text}, {"paymentDate", "payment_date", Kind::Utc}, {"type", "type", Kind::Text},
          {"entityId", "entity_id", Kind::Text}, {"entityType", "entity_type", Kind::Text},
          {"invoiceId", "invoice_id", Kind::Text}, {"billId", "bill_id", Kind::Text},
          {"amount", "amount", Kind::Real}, {"method", "method", Kind::Text},
          {"bankAccountId", "bank_account_id", Kind::Text}, {"reference", "reference", Kind::Text},
          {"createdBy", "created_by", Kind::Text}, {"createdAt", "created_at", Kind::Utc},
          {"entryId", "entry_id", Kind::Text}}},
        {"expenses", "expenses", kOwned, true,
         {{"id", "id", Kind::Text}, {"expenseDate", "expense_date", Kind::Utc},
          {"accountId", "account_id", Kind::Text}, {"paidFrom", "paid_from", Kind::Text},
          {"bankAccountId", "bank_account_id", Kind::Text}, {"description", "description", Kind::Text},
          {"amount", "amount", Kind::Real}, {"taxRateId", "tax_rate_id", Kind::Text},
          {"taxAmount", "tax_amount", Kind::Real}, {"status", "status", Kind::Text},
          {"createdBy", "created_by", Kind::Text}, {"createdAt", "created_at", Kind::Utc},
          {"entryId", "entry_id", Kind::Text}}},
        {"journalEntries", "journal_entries", kOwned, true,
         {{"id", "id", Kind::Text}, {"entryNumber", "ref_number", Kind::Text},
          {"entryDate", "entry_date", Kind::Utc}, {"description", "description", Kind::Text},
          {"source", "source", Kind::Text}, {"sourceId", "source_id", Kind::Text}, {"status", "status", Kind::Text},
          {"reversedById", "reversed_by", Kind::Text}, {"createdBy", "created_by", Kind::Text},
          {"createdAt", "created_at", Kind::Utc}, {"updatedAt", "COALESCE(posted_at, created_at)", Kind::Utc},
          {"currency", "currency", Kind::Text}, {"exchangeRate", "exchange_rate", Kind::Real}}},
        {"journalLines", "journal_lines", "entry_id IN (SELECT id FROM journal_entries WHERE company_id = ?1)", true,
         {{"id", "id", Kind::Text}, {"entryId", "entry_id", Kind::Text}, {"accountId", "account_id", Kind::Text},
          {"description", "description", Kind::Text}, {"debit", "debit", Kind::Real},
          {"credit", "credit", Kind::Real}, {"currency", "currency", Kind::Text},
          {"exchangeRate", nullptr, Kind::One}}},
        {"bankTransactions", "bank_transactions",
         "bank_account_id IN (SELECT id FROM bank_accounts WHERE company_id = ?1)", true,
         {{"id", "id", Kind::Text}, {"bankAccountId", "bank_account_id", Kind::Text},
          {"transactionDate", "transaction_date", Kind::Utc}, {"description", "description", Kind::Text},
          {"debit", "debit", Kind::Real}, {"credit", "credit", Kind::Real}, {"balance", "balance", Kind::Real},
          {"reference", "reference", Kind::Text}, {"entryId", "entry_id", Kind::Text},
          {"reconciled", "reconciled", Kind::Bool}, {"createdAt", "created_at", Kind::Utc}}},
        {"stockMovements", "stock_movements", "product_id IN (SELECT id FROM products WHERE company_id = ?1)", true,
         {{"id", "id", Kind::Text}, {"productId", "product_id", Kind::Text}, {"type", "type", Kind::Text},
          {"quantity", "quantity", Kind::Real}, {"unitCost", "unit_cost", Kind::Real},
          {"totalCost", "quantity * unit_cost", Kind::Real}, {"sourceType", "reference_type", Kind::Text},
          {"sourceId", "reference_id", Kind::Text}, {"notes", "notes", Kind::Text},
          {"movementDate", "movement_date", Kind::Utc}, {"createdBy", nullptr, Kind::Empty},
          {"createdAt", "created_at", Kind::Utc}}},
        {"currencies", "currencies", nullptr, true,
         {{"id", "id", Kind::Text}, {"code", "code", Kind::Text}, {"name", "name", Kind::Text},
          {"symbol", "symbol", Kind::Text}, {"exchangeRate", nullptr, Kind::One}, {"isBase", "is_base", Kind::Bool},
          {"isActive", nullptr, Kind::True}, {"updatedAt", nullptr, Kind::Now}}},
        {"exchangeRates", "exchange_rates", nullptr, true,
         {{"id", "id", Kind::Text}, {"fromCurrency", "from_currency", Kind::Text},
          {"toCurrency", "to_currency", Kind::Text}, {"rate", "rate", Kind::Real},
          {"rateDate", "effective_date", Kind::Utc}, {"createdAt", "created_at", Kind::Utc}}},
        {"appNotifications", "app_notifications", kOwned, true,
         {{"id", "id", Kind::Text}, {"title", "title", Kind::Text}, {"message", "message", Kind::Text},
          {"type", "type", Kind::Text}, {"relatedId", "related_id", Kind::Text}, {"isRead", "is_read", Kind::Bool},
          {"createdAt", "created_at", Kind::Utc}}},
    };
    return s;
}

// A prepared statement that finalizes itself.
class Statement {
public:
    // When preparing fails, SQLite leaves m_stmt null, so a throw from here leaks nothing although
    // the destructor will not run.
    Statement(sqlite3* db, const QByteArray& sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sql));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, which is needed
    // because utf8 is gone when this returns. An empty text binds as '' and not as NULL.
    void bind(int at, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_bind_text(m_stmt, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK) fail({});
    }
    // True while a row is ready to read, false once the rows have run out; every other result
    // throws, so a caller's loop cannot mistake an error for the end of the table.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail({});
        return false;
    }
    // Borrowed: the pointer is good for as long as this object lives, and must not be finalized by
    // the caller.
    sqlite3_stmt* get() const { return m_stmt; }

private:
    // The code and the message belong to the connection's latest call, so they are read here
    // before anything else uses it. Binding and stepping pass no SQL text.
    [[noreturn]] void fail(const QString& sql) {
        throw SqliteError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Keeps NULL (nullopt) apart from an empty text. The type is asked before the text, because
// reading the text may convert the value, and the length after it, so that it counts the UTF-8
// bytes. The result is a copy that outlives the next step.
std::optional<QString> columnText(sqlite3_stmt* s, int i) {
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(s, i));
}

// Writes the arrays of one body. It keeps the raw connection handle and a reference to the writer,
// so both must outlive it.
class BodyWriter {
public:
    BodyWriter(Connection& c, JsonWriter& json) : m_db(c.handle()), m_json(json), m_now(nowIsoUtc()) {}

    // Builds the SELECT from the fields that have a column, then writes an object per row and
    // returns the number of rows. For currencies eight fields give five columns: SELECT id, code,
    // name, symbol, is_base FROM "currencies", and the other three keys are filled with constants.
    int writeTable(const TableSpec& spec, const QString& businessId) {
        QByteArray sql = "SELECT ";
        int columns = 0;
        for (const Field& f : spec.fields) {
            if (!f.sql) continue;
            // Zero for the first column, so the separator goes only between columns.
            if (columns++) sql += ", ";
            sql += f.sql;
        }
        sql += QByteArray(" FROM \"") + spec.table + '"';
        if (spec.scope) sql += QByteArray(" WHERE ") + spec.scope;
        Statement stmt(m_db, sql);
        // Without a scope the statement has no ?1, and binding one would throw.
        if (spec.scope) stmt.bind(1, businessId);
        sqlite3_stmt* s = stmt.get();

        int rows = 0;
        // Written before the first step, so a table without rows still sends its key with an empty
        // array.
        m_json.key(QLatin1StringView(spec.key));
        m_json.beginArray();
        while (stmt.step()) {
            ++rows;
            m_json.beginObject();
            // Counts result columns, not fields, and must skip the same fields as the loop that
            // built the SELECT. In taxRates isDefault has no column, so isActive, the sixth field,
            // reads column 4.
            int at = 0;
            for (const Field& f : spec.fields) {
                m_json.key(QLatin1StringView(f.key));
                writeValue(f, s, f.sql ? at++ : -1);
            }
            m_json.endObject();
        }
        m_json.endArray();
        return rows;
    }

private:
    // Settles the constants, then null, then the value by its kind. The index i is -1 for the
    // constants and must not reach a sqlite3_column call.
    void writeValue(const Field& f, sqlite3_stmt* s, int i) {
        switch (f.kind) {
        case Kind::Empty: m_json.string(u""); return;
        case Kind::True: m_json.boolean(true); return;
        case Kind::One: m_json.real(1.0); return;
        case Kind::Now: m_json.string(m_now); return;
        default: break;
        }
        // A null date is let through, so that the date converter and not this test decides what is
        // written for it.
        if (f.kind != Kind::Utc && sqlite3_column_type(s, i) == SQLITE_NULL) {
            m_json.null();
            return;
        }
        switch (f.kind) {
        case Kind::Text:
            // The bytes go to the writer without passing through a QString. SQLite owns them, and
            // they stay valid only until the statement steps again.
            m_json.utf8String(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
            return;
        case Kind::Real: m_json.real(sqlite3_column_double(s, i)); return;
        case Kind::Integer: m_json.integer(sqlite3_column_int64(s, i)); return;
        // Any number other than 0 counts as true.
        case Kind::Bool: m_json.boolean(sqlite3_column_int64(s, i) != 0); return;
        case Kind::Utc: utc(s, i); return;
        default: return;
        }
    }

    // The stored forms convert straight from SQLite's bytes; the rest through a QString.
    void utc(sqlite3_stmt* s, int i) {
        // A null has no bytes to convert, so it goes directly to the slower path at the end.
        if (sqlite3_column_type(s, i) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            const int length = sqlite3_column_bytes(s, i);
            // A buffer on the stack, so a date in a stored form needs no string of its own on the
            // way to the writer.
            char out[32];
            int outLength = 0;
            if (m_dates.storedToIsoUtc(text, length, out, outLength)) {
                m_json.asciiString(out, outLength);
                return;
            }
        }
        // Reached by a null, passed on as nullopt, and by a text that storedToIsoUtc turned down.
        m_json.string(m_dates.toIsoUtc(columnText(s, i)));
    }

    sqlite3* m_db;
    JsonWriter& m_json;
    // Taken once in the constructor, so every Now field of one body carries the same time.
    QString m_now;
    UtcConverter m_dates;
};

// The company object's keys and their columns: the eleven texts every peer reads, then the
// rest of the profile (added keys an older peer ignores) so that a second device prints and
// numbers as this one does. Those are sent only when set: a device that signed in and has
// not pulled yet holds only their defaults, which must not replace the business's own.
const struct {
    const char* key;
    const char* column;
    // Only Integer is told apart in writeBody, where the text is turned back into a number;
    // anything else goes out as a string.
    Kind kind;
    // Held as text because values are compared in text form: a fiscal_year_start of 1 reads as "1"
    // and is left out, while 4 is sent as the number 4.
    const char* unset = nullptr;  // the column's default, never sent
} kCompanyFields[] = {
    {"id", "id", Kind::Text},
    {"name", "name", Kind::Text},
    {"ownerName", "owner_name", Kind::Text},
    {"phone", "phone", Kind::Text},
    {"email", "email", Kind::Text},
    {"address", "address", Kind::Text},
    {"businessType", "business_type", Kind::Text},
    {"country", "country", Kind::Text},
    {"baseCurrency", "base_currency", Kind::Text},
    {"taxNumber", "tax_number", Kind::Text},
    {"logoPath", "logo_path", Kind::Text},
    {"industry", "industry", Kind::Text},
    {"contactInfo", "contact_info", Kind::Text},
    {"location", "location", Kind::Text},
    {"fiscalYearStart", "fiscal_year_start", Kind::Integer, "1"},
    {"invoicePrefix", "invoice_prefix", Kind::Text, "INV"},
    {"billPrefix", "bill_prefix", Kind::Text, "BILL"},
    {"invoiceFooterNote", "invoice_footer_note", Kind::Text},
};
// The entries from id to logoPath, positions 0 to 10, which are sent even when null. A key
// inserted before industry moves this border, and id and name must stay at 0 and 1, where
// findCompany and writeBody look for them.
constexpr int kCompanyCoreFields = 11;
constexpr int kCompanyFieldCount = int(std::size(kCompanyFields));

struct LocalCompany {
    QString id;
    QList<std::optional<QString>> values;  // the texts of the company object, in kCompanyFields order
};

// Reads the row with the given id, or with nullopt any one row, as no order is asked for. No match
// gives nullopt, which lets writeBody try its next choice.
std::optional<LocalCompany> findCompany(sqlite3* db, const std::optional<QString>& id) {
    QByteArray sql = "SELECT ";
    for (int i = 0; i < kCompanyFieldCount; ++i) sql += QByteArray(i ? ", " : "") + kCompanyFields[i].column;
    sql += " FROM companies";
    if (id) sql += " WHERE id = ?1";
    sql += " LIMIT 1";
    Statement stmt(db, sql);
    if (id) stmt.bind(1, *id);
    if (!stmt.step()) return std::nullopt;
    LocalCompany company;
    for (int i = 0; i < kCompanyFieldCount; ++i) company.values.append(columnText(stmt.get(), i));
    // The id is the first selected column; a null one becomes an empty string.
    company.id = company.values.first().value_or(QString());
    return company;
}

// An empty stored id counts as none, so no lookup is spent on it.
bool present(const std::optional<QString>& id) { return id && !id->isEmpty(); }

// Expects the caller to hold the read transaction, as it runs one SELECT after another and starts
// none itself.
PushSummary writeBody(Connection& c, const PushInput& input, JsonWriter& json) {
    sqlite3* db = c.handle();
    std::optional<LocalCompany> company;
    // An id wins only if its row exists here. With a cloud id that has no companies row and an
    // active id that has one, the active business is sent.
    if (present(input.cloudCompanyId)) company = findCompany(db, input.cloudCompanyId);
    if (!company && present(input.activeCompanyId)) company = findCompany(db, input.activeCompanyId);
    if (!company) company = findCompany(db, std::nullopt);

    PushSummary body;
    // No company at this point means the companies table is empty; the stored cloud id then still
    // selects the rows, or an empty id if there is none.
    body.localBusinessId = company ? company->id : input.cloudCompanyId.value_or(QString());

    BodyWriter writer(c, json);
    json.beginObject();
    json.key(QLatin1StringView("lastSyncAt"));
    if (input.lastSyncAt)
        json.string(*input.lastSyncAt);
    else
        json.null();

    json.key(QLatin1StringView("company"));
    const QString name = company ? company->values.at(1).value_or(QString()) : QString();
    // The key is present in every body, but its value is null without a company, without a name,
    // or while the name is still "My Business". The arrays below do not depend on this and go out
    // all the same.
    if (!company || name.isEmpty() || name == QLatin1String("My Business")) {
        json.null();
    } else {
        json.beginObject();
        for (int i = 0; i < kCompanyFieldCount; ++i) {
            const std::optional<QString>& v = company->values.at(i);
            const char* unset = kCompanyFields[i].unset;
            // Beyond the core keys, a null or a default is dropped: an invoice prefix "INV" is
            // left out, "KS" is sent. An empty text is neither, so an emptied footer note is sent
            // as "". A null phone, being a core key, goes out as null.
            if (i >= kCompanyCoreFields && (!v || (unset && *v == QLatin1String(unset)))) continue;
            json.key(QLatin1StringView(kCompanyFields[i].key));
            if (!v)
                json.null();
            else if (kCompanyFields[i].kind == Kind::Integer)
                json.integer(v->toLongLong());
            else
                json.string(*v);
        }
        json.endObject();
    }

    // Follows the order of specs(), in which invoices, bills and journal entries come before their
    // lines.
    for (const TableSpec& spec : specs()) {
        const int rows = writer.writeTable(spec, body.localBusinessId);
        // Three invoices with ten lines add 3, not 13.
        if (spec.counted) body.pushedCount += rows;
    }
    json.endObject();
    return body;
}

}  // namespace

// Opens no transaction: without one around it, a write between two SELECTs could send a line whose
// invoice is not in the body. After an exception `out` may hold a partial body, so it should be
// discarded.
PushSummary writePushBody(Connection& c, const PushInput& input, QIODevice& out) {
    JsonWriter json(out);
    return writeBody(c, input, json);
}

PushBody buildPushBody(Connection& c, const PushInput& input) {
    PushBody body;
    JsonWriter json(body.json);
    // Assigns just the summary part, leaving alone the json member that the writer has been
    // filling.
    static_cast<PushSummary&>(body) = writeBody(c, input, json);
    return body;
}

}  // namespace kesto
