// Many writes in one transaction. Every write is checked when it is added, so an invalid row
// throws before any statement of the batch runs:
//
//   Batch b;
//   for (const auto& e : entries) b.insertOrIgnore(db.supportedBanks(), companionOf(e));
//   c.runBatch(b);   // or db.run([b](Connection& c) { c.runBatch(b); })
#pragma once

#include "core/database/expression.h"
#include "core/database/sql_value.h"

#include <QList>
#include <QString>

namespace kesto {

class RowSource;
class TableDescriptor;

class Batch {
public:
    void insert(const TableDescriptor& table, const RowSource& row);
    void insertOrIgnore(const TableDescriptor& table, const RowSource& row);
    void upsert(const TableDescriptor& table, const RowSource& row);
    void update(const TableDescriptor& table, const RowSource& row, const Expression& where);
    void deleteWhere(const TableDescriptor& table, const Expression& where);

    qsizetype size() const { return m_statements.size(); }
    bool isEmpty() const { return m_statements.isEmpty(); }

    // One prepared write: fixed text, bound values, the table it writes.
    struct Statement {
        QString sql;
        SqlParams params;
        QString table;
    };
    const QList<Statement>& statements() const { return m_statements; }

private:
    QList<Statement> m_statements;
};

}  // namespace kesto
