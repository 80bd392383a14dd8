// The search over one business's records: customers, suppliers, invoices, bills, expenses and
// products whose text columns fit the query. The query is bound, never part of the SQL; a
// "%" or "_" in it is a LIKE wildcard (any run of characters, any one character).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kesto {

class AppDatabase;
class Connection;

// One found record, with the values its result card shows.
struct SearchHit {
    QString kind{};  // "customer", "supplier", "invoice", "purchase", "expense" or "inventory"
    QString id{};
    QString text{};  // name, document number or description
    QString email{}, phone{};
    QString currency{};
    double amount = 0;
    QString status{};
    QString type{}, code{};  // products
};

// The category codes in tab order; "all" is every kind.
const QStringList& searchCategories();

// The LIKE pattern for a query: "%" + query + "%", the query not escaped.
QString searchPattern(const QString& query);

// Hits of the category for a query already lower-cased and trimmed; for "all" the kinds come
// in tab order. An empty query finds nothing.
QList<SearchHit> searchRecords(Connection& c, const QString& companyId, const QString& query, const QString& category);

}  // namespace kesto
