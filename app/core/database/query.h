// Reads built from table and column objects, run with a job's Connection or through the
// Database (get / watch):
//
//   auto& a = db.accounts();
//   auto q = Select(a).where(a.companyId().equals(id)).orderBy({a.code().asc()});
//   QList<Account> rows = q.get(c);                    // inside a job
//   QFuture<QList<Account>> f = db.get(q);             // from the UI thread
//   Subscription s = db.watch(q, this, [this](const QList<Account>& rows) { ... });
//
//   auto j = Join(ba).leftOuterJoin(sb, sb.id().equalsExp(ba.bankId()));
//   for (const JoinedRow& r : j.get(c)) { BankAccount b = *r.read(ba); auto bank = r.read(sb); }
#pragma once

#include "core/database/connection.h"
#include "core/database/expression.h"
#include "core/database/table_descriptor.h"

#include <QList>
#include <optional>

namespace kesto {

namespace query_detail {
QString fromName(const TableDescriptor& t);  // "table" or "table" "alias"
QString orderClause(const QList<OrderingTerm>& terms, bool qualified, SqlParams& params);
QString limitClause(std::optional<qint64> limit, std::optional<qint64> offset);
}  // namespace query_detail

template <typename Table>
class Select {
public:
    using Row = typename Table::Row;

    explicit Select(const Table& table) : m_table(&table) {}

    // Conditions given in several calls are joined with AND.
    Select& where(const Expression& condition) {
        m_where = m_where && condition;
        return *this;
    }
    Select& orderBy(QList<OrderingTerm> terms) {
        m_order = std::move(terms);
        return *this;
    }
    Select& limit(qint64 count, std::optional<qint64> offset = std::nullopt) {
        m_limit = count;
        m_offset = offset;
        return *this;
    }

    QList<Row> get(Connection& c) const {
        SqlParams params;
        const QString sql = text(QStringLiteral("*"), params, true);
        return m_table->mapAll(c.select(sql, params));
    }
    // The first row, or nothing.
    std::optional<Row> first(Connection& c) const {
        Select one = *this;
        one.limit(1, m_offset);
        const auto rows = one.get(c);
        if (rows.isEmpty()) return std::nullopt;
        return rows.first();
    }
    // COUNT of the id column over the rows the condition selects (limit and order ignored).
    qint64 count(Connection& c) const {
        SqlParams params;
        const QString sql = text(m_table->columns().first()->count().toSql(false), params, false);
        const ResultSet rows = c.select(sql, params);
        if (rows.isEmpty() || isNull(rows.first().at(0))) return 0;
        return read::integer(rows.first().at(0), *m_table->columns().first());
    }

    QStringList tables() const { return {m_table->entityName()}; }

private:
    QString text(const QString& what, SqlParams& params, bool withOrderAndLimit) const {
        QString sql = QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + query_detail::fromName(*m_table);
        if (!m_where.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + m_where.toSql(false);
            params.append(m_where.params());
        }
        if (withOrderAndLimit) {
            sql += query_detail::orderClause(m_order, false, params);
            sql += query_detail::limitClause(m_limit, m_offset);
        }
        return sql;
    }

    const Table* m_table;
    Expression m_where;
    QList<OrderingTerm> m_order;
    std::optional<qint64> m_limit, m_offset;
};

// One row of a join: each table's row record, when the row has one for it.
class JoinedRow {
public:
    explicit JoinedRow(ResultRow row) : m_row(std::move(row)) {}
    // The table's row record; none when all its columns are NULL (a left join without match).
    template <typename Table>
    std::optional<typename Table::Row> read(const Table& table) const {
        bool any = false;
        for (const ColumnDescriptor* c : table.columns())
            if (!isNull(m_row.value(c->resultName()))) {
                any = true;
                break;
            }
        if (!any) return std::nullopt;
        return table.map(m_row, table.aliasedName());
    }
    const ResultRow& raw() const { return m_row; }

private:
    ResultRow m_row;
};

class Join {
public:
    explicit Join(const TableDescriptor& from) { m_tables.append({&from, {}, {}}); }

    Join& innerJoin(const TableDescriptor& table, const Expression& on) {
        m_tables.append({&table, QStringLiteral(" INNER JOIN "), on});
        return *this;
    }
    Join& leftOuterJoin(const TableDescriptor& table, const Expression& on) {
        m_tables.append({&table, QStringLiteral(" LEFT OUTER JOIN "), on});
        return *this;
    }
    Join& where(const Expression& condition) {
        m_where = m_where && condition;
        return *this;
    }
    Join& orderBy(QList<OrderingTerm> terms) {
        m_order = std::move(terms);
        return *this;
    }
    Join& limit(qint64 count, std::optional<qint64> offset = std::nullopt) {
        m_limit = count;
        m_offset = offset;
        return *this;
    }

    QList<JoinedRow> get(Connection& c) const;
    QStringList tables() const;

private:
    struct Joined {
        const TableDescriptor* table;
        QString kind;
        Expression on;
    };
    QList<Joined> m_tables;
    Expression m_where;
    QList<OrderingTerm> m_order;
    std::optional<qint64> m_limit, m_offset;
};

}  // namespace kesto
