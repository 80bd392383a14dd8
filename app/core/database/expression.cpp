/*
 * Builds SQL conditions as a list of text and column parts beside a list of bound values, and
 * turns them into text only when toSql is called. Combining expressions just appends parts, so one
 * expression can be rendered with plain or with qualified columns. The n-th `?` of the text
 * belongs to the n-th entry of params(), so text and values have to be added in the same order.
 */
#include "core/database/expression.h"

namespace kesto {

namespace query_detail {
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
}  // namespace query_detail

using query_detail::quoted;

Expression Expression::sql(QString fixedSql, SqlParams params) {
    Expression e;
    e.m_parts.append({std::move(fixedSql), {}, false});
    e.m_params = std::move(params);
    return e;
}

Expression Expression::column(const QString& table, const QString& name) {
    Expression e;
    e.m_parts.append({name, table, true});
    return e;
}

// For column id of table accounts this gives "id" plain and "accounts"."id" qualified; literal
// parts come out the same either way.
QString Expression::toSql(bool qualified) const {
    QString out;
    for (const Part& p : m_parts) {
        if (!p.isColumn)
            out += p.text;
        else if (qualified)
            out += quoted(p.table) + QLatin1Char('.') + quoted(p.text);
        else
            out += quoted(p.text);
    }
    return out;
}

Expression& Expression::append(const Expression& other) {
    m_parts.append(other.m_parts);
    m_params.append(other.m_params);
    return *this;
}

// Adds no value: a `?` in this text would shift every value bound after it by one place.
Expression& Expression::appendText(const QString& text) {
    m_parts.append({text, {}, false});
    return *this;
}

Expression& Expression::appendValue(SqlValue value) {
    m_parts.append({QStringLiteral("?"), {}, false});
    m_params.append(std::move(value));
    return *this;
}

namespace {
// The parentheses keep the grouping of the C++ expression: (a || b) && c becomes ((a OR b) AND c),
// where bare text would let AND bind first.
Expression binary(const Expression& a, const char* op, const Expression& b) {
    Expression e;
    e.appendText(QStringLiteral("(")).append(a).appendText(QString::fromLatin1(op)).append(b).appendText(QStringLiteral(")"));
    return e;
}
}  // namespace

// An empty side drops out, so a where() can start from an empty condition and add to it.
Expression operator&&(const Expression& a, const Expression& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return binary(a, " AND ", b);
}

Expression operator||(const Expression& a, const Expression& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return binary(a, " OR ", b);
}

Expression operator!(const Expression& a) {
    Expression e;
    e.appendText(QStringLiteral("NOT (")).append(a).appendText(QStringLiteral(")"));
    return e;
}

}  // namespace kesto
