// Conditions and orderings built from column objects. Values are always bound parameters; the
// only SQL text is the column names and the fixed operators written here.
//
//   auto& t = db.accounts();
//   Expression e = t.companyId().equals(id) && t.type().isIn({"asset", "income"});
#pragma once

#include "core/database/sql_value.h"

#include <QList>
#include <QString>

namespace kesto {

namespace query_detail {
// A schema name as an SQL identifier: "name".
QString quoted(const QString& name);
}  // namespace query_detail

class Expression {
public:
    Expression() = default;
    // Fixed SQL written by the programmer, with `?` for each of `params`. Never outside text.
    static Expression sql(QString fixedSql, SqlParams params = {});
    static Expression column(const QString& table, const QString& name);

    bool isEmpty() const { return m_parts.isEmpty(); }
    // The text with columns plain ("id") or, in a statement over several tables, qualified.
    QString toSql(bool qualified) const;
    const SqlParams& params() const { return m_params; }

    friend Expression operator&&(const Expression& a, const Expression& b);
    friend Expression operator||(const Expression& a, const Expression& b);
    friend Expression operator!(const Expression& a);

    // Building blocks for column methods.
    Expression& append(const Expression& other);
    Expression& appendText(const QString& text);
    Expression& appendValue(SqlValue value);

private:
    struct Part {
        QString text;    // literal SQL, or the column name when table is set
        QString table;
        bool isColumn = false;
    };
    QList<Part> m_parts;
    SqlParams m_params;
};

struct OrderingTerm {
    Expression expression;
    bool descending = false;
};

}  // namespace kesto
