/*
 * One table of kinds drives the whole search: each entry holds its SELECT, its condition and a
 * function that turns a row into a SearchHit. searchRecords walks the table in order, skips kinds
 * outside the category, binds the company id and the pattern, and appends the hits. A new kind
 * therefore needs an entry in the table and a code in searchCategories. Matches are read without a
 * limit on their number.
 */
#include "features/search/data/search_queries.h"

#include "core/database/connection.h"

namespace kesto {

namespace {

QString text(const ResultRow& row, int at) {
    const StoredValue& v = row.at(at);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return {};
}

// Integers are widened, so a stored 500 reads as 500.0; any other type reads as 0.
double number(const ResultRow& row, int at) {
    const StoredValue& v = row.at(at);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<qint64>(&v)) return double(*i);
    return 0;
}

struct Kind {
    const char* code;
    const char* select;   // columns read, fixed order per kind
    const char* matches;  // each `?` takes the pattern
    // Must equal the number of ? in matches, the company id not included: a customer query binds 1
    // + 3 = 4 values.
    int patterns;
    SearchHit (*read)(const ResultRow&);
};

// The parentheses around the OR conditions are needed: AND binds tighter, so without them a match
// on the second column would bring in other companies' rows. The order of the entries is the order
// of the hits for "all".
const Kind kinds[] = {
    {"customer", "SELECT id, name, email, phone FROM customers",
     "(LOWER(name) LIKE ? OR LOWER(email) LIKE ? OR phone LIKE ?)", 3,
     [](const ResultRow& r) { return SearchHit{.kind = "customer", .id = text(r, 0), .text = text(r, 1), .email = text(r, 2), .phone = text(r, 3)}; }},
    {"supplier", "SELECT id, name, email FROM suppliers", "(LOWER(name) LIKE ? OR LOWER(email) LIKE ?)", 2,
     [](const ResultRow& r) { return SearchHit{.kind = "supplier", .id = text(r, 0), .text = text(r, 1), .email = text(r, 2)}; }},
    {"invoice", "SELECT id, invoice_number, currency, total, status FROM invoices",
     "(LOWER(invoice_number) LIKE ? OR LOWER(notes) LIKE ?)", 2,
     [](const ResultRow& r) {
         return SearchHit{.kind = "invoice", .id = text(r, 0), .text = text(r, 1), .currency = text(r, 2), .amount = number(r, 3), .status = text(r, 4)};
     }},
    {"purchase", "SELECT id, bill_number, currency, total, status FROM bills", "LOWER(bill_number) LIKE ?", 1,
     [](const ResultRow& r) {
         return SearchHit{.kind = "purchase", .id = text(r, 0), .text = text(r, 1), .currency = text(r, 2), .amount = number(r, 3), .status = text(r, 4)};
     }},
    {"expense", "SELECT id, description, amount, status FROM expenses", "LOWER(description) LIKE ?", 1,
     [](const ResultRow& r) { return SearchHit{.kind = "expense", .id = text(r, 0), .text = text(r, 1), .amount = number(r, 2), .status = text(r, 3)}; }},
    {"inventory", "SELECT id, name, type, code FROM products", "(LOWER(name) LIKE ? OR LOWER(code) LIKE ?)", 2,
     [](const ResultRow& r) { return SearchHit{.kind = "inventory", .id = text(r, 0), .text = text(r, 1), .type = text(r, 2), .code = text(r, 3)}; }},
};

}  // namespace

const QStringList& searchCategories() {
    static const QStringList codes{"all", "customer", "supplier", "invoice", "purchase", "expense", "inventory"};
    return codes;
}

QString searchPattern(const QString& query) { return QLatin1Char('%') + query + QLatin1Char('%'); }

QList<SearchHit> searchRecords(Connection& c, const QString& companyId, const QString& query, const QString& category) {
    QList<SearchHit> hits;
    // Without this the pattern would be "%%", which matches every row that has text in a searched
    // column.
    if (query.isEmpty()) return hits;
    const QString pattern = searchPattern(query);
    for (const Kind& kind : kinds) {
        if (category != QLatin1String("all") && category != QLatin1String(kind.code)) continue;
        SqlParams params{SqlValue::text(companyId)};
        for (int i = 0; i < kind.patterns; ++i) params.append(SqlValue::text(pattern));
        // Only constants from the table are joined into the SQL. The company's placeholder comes
        // first, hence its place at the head of params.
        const QString sql = QLatin1String(kind.select) + QStringLiteral(" WHERE company_id = ? AND ") + QLatin1String(kind.matches);
        for (const ResultRow& row : c.select(sql, params)) hits.append(kind.read(row));
    }
    return hits;
}

}  // namespace kesto
