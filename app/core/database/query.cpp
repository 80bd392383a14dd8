/*
 * Puts together the SQL of joins and the clauses that joins and single-table selects share, and
 * runs the joins. Values are collected while the text grows, so each clause must add its values at
 * the moment its text is added: ON first, then WHERE, then ORDER BY. Each clause brings its own
 * leading space and is empty when there is nothing to say.
 */
#include "core/database/query.h"

namespace kesto {

namespace query_detail {

QString fromName(const TableDescriptor& t) {
    return t.alias() ? quoted(t.entityName()) + QLatin1Char(' ') + quoted(*t.alias()) : quoted(t.entityName());
}

QString orderClause(const QList<OrderingTerm>& terms, bool qualified, SqlParams& params) {
    if (terms.isEmpty()) return {};
    QString s = QStringLiteral(" ORDER BY ");
    for (qsizetype i = 0; i < terms.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        s += terms[i].expression.toSql(qualified) + (terms[i].descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        params.append(terms[i].expression.params());
    }
    return s;
}

QString limitClause(std::optional<qint64> limit, std::optional<qint64> offset) {
    // An offset alone has no effect, as SQLite takes OFFSET only after LIMIT. A limit of 20 with
    // offset 40 gives " LIMIT 20 OFFSET 40".
    if (!limit) return {};
    QString s = QStringLiteral(" LIMIT ") + QString::number(*limit);
    if (offset) s += QStringLiteral(" OFFSET ") + QString::number(*offset);
    return s;
}

}  // namespace query_detail

using query_detail::quoted;

QList<JoinedRow> Join::get(Connection& c) const {
    QString columns;
    for (const Joined& j : m_tables)
        for (const ColumnDescriptor* col : j.table->columns()) {
            if (!columns.isEmpty()) columns += QStringLiteral(", ");
            // Two joined tables may both have an id, so every column is selected under its result
            // name, the name JoinedRow::read looks it up by.
            columns += col->reference(true) + QStringLiteral(" AS ") + quoted(col->resultName());
        }
    SqlParams params;
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + query_detail::fromName(*m_tables.first().table);
    // The first table stands in FROM and has neither a join kind nor a condition, so the loop
    // starts at 1.
    for (qsizetype i = 1; i < m_tables.size(); ++i) {
        const Joined& j = m_tables[i];
        sql += j.kind + query_detail::fromName(*j.table) + QStringLiteral(" ON ") + j.on.toSql(true);
        params.append(j.on.params());
    }
    if (!m_where.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + m_where.toSql(true);
        params.append(m_where.params());
    }
    sql += query_detail::orderClause(m_order, true, params);
    sql += query_detail::limitClause(m_limit, m_offset);
    QList<JoinedRow> out;
    for (ResultRow& r : c.select(sql, params)) out.emplace_back(std::move(r));
    return out;
}

// A table joined twice under different aliases is listed once, since the entity name is compared
// and not the alias.
QStringList Join::tables() const {
    QStringList t;
    for (const Joined& j : m_tables)
        if (!t.contains(j.table->entityName())) t << j.table->entityName();
    return t;
}

}  // namespace kesto
