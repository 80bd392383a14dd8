// Turns companion writes into statements. Only column names of the schema and fixed keywords
// become SQL text; every value is a bound parameter.
#include "core/database/batch.h"
#include "core/database/connection.h"
#include "core/database/table_descriptor.h"

namespace kesto {

using query_detail::quoted;

namespace {

// Connection::write converts WriteKind to Kind by number, so both enums must keep the same order.
enum class Kind { Insert, InsertOrIgnore, Upsert };

// Builds the text and its parameters in one pass, so the nth ? belongs to the nth value. An upsert
// of id and name ends in VALUES (?, ?) ON CONFLICT("id") DO UPDATE SET "name" = "excluded"."name".
Batch::Statement insertText(const TableDescriptor& table, const ColumnMap& values, Kind kind) {
    Batch::Statement st;
    st.table = table.entityName();
    st.sql = kind == Kind::InsertOrIgnore ? QStringLiteral("INSERT OR IGNORE INTO ") : QStringLiteral("INSERT INTO ");
    st.sql += quoted(table.entityName());
    // An INSERT cannot have an empty column list. DEFAULT VALUES takes no conflict clause either,
    // so an upsert without columns returns here as a plain insert.
    if (values.isEmpty()) {
        st.sql += QStringLiteral(" DEFAULT VALUES");
        return st;
    }
    QString names, marks;
    for (const auto& [column, value] : values) {
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += quoted(column);
        marks += QLatin1Char('?');
        st.params.append(value);
    }
    st.sql += QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    if (kind == Kind::Upsert) {
        // Never REPLACE: it would give the row a new rowid and so a new place in insertion order.
        QStringList keys;
        for (const ColumnDescriptor* c : table.primaryKey()) keys << c->name();
        QString set;
        for (const auto& entry : values) {
            // The key columns are what the conflict matched on, so they already hold these values
            // and stay out of SET.
            if (keys.contains(entry.first)) continue;
            if (!set.isEmpty()) set += QStringLiteral(", ");
            // "excluded" is SQLite's name for the row that could not be inserted, so the values
            // need not be bound a second time. Columns missing from the row keep their stored
            // values.
            set += quoted(entry.first) + QStringLiteral(" = \"excluded\".") + quoted(entry.first);
        }
        QString target;
        for (const QString& k : keys) target += (target.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(k);
        st.sql += QStringLiteral(" ON CONFLICT(") + target + QLatin1Char(')');
        // With only key columns given there is nothing to set, and an empty SET would be a syntax
        // error.
        st.sql += set.isEmpty() ? QStringLiteral(" DO NOTHING") : QStringLiteral(" DO UPDATE SET ") + set;
    }
    return st;
}

// Checks the row before any text is built, so an invalid one throws and yields no statement. On
// return the optional is always filled, which is why the Batch methods dereference it directly.
std::optional<Batch::Statement> buildInsert(const TableDescriptor& table, const RowSource& row, Kind kind) {
    const ColumnMap values = row.toColumns(true);
    table.validateColumns(values, true).throwIfInvalid(row);
    return insertText(table, values, kind);
}

// The present columns as a bit set over the table's columns; nothing when one is unknown.
std::optional<quint64> columnBits(const TableDescriptor& table, const ColumnMap& values) {
    const auto cols = table.columns();
    // The mask has one bit per column, so a wider table gets none and its writes are not cached.
    if (cols.size() > 64) return std::nullopt;
    quint64 bits = 0;
    qsizetype at = 0;
    // `at` only moves forward, so the values must come in column order. In a table of id, name,
    // price, a row with id and price gives 1 + 4 = 5, while price before id runs off the end.
    for (const auto& entry : values) {
        while (at < cols.size() && cols[at]->name() != entry.first) ++at;
        if (at == cols.size()) return std::nullopt;  // out of order or not a column
        bits |= quint64(1) << at++;
    }
    return bits;
}

// Validates as an update, not an insert, and gives nothing when the row has no columns, since
// UPDATE needs at least one assignment.
std::optional<Batch::Statement> buildUpdate(const TableDescriptor& table, const RowSource& row, const Expression& where) {
    const ColumnMap values = row.toColumns(true);
    table.validateColumns(values, false).throwIfInvalid(row);
    if (values.isEmpty()) return std::nullopt;
    Batch::Statement st;
    st.table = table.entityName();
    st.sql = QStringLiteral("UPDATE ") + quoted(table.entityName()) + QStringLiteral(" SET ");
    bool first = true;
    for (const auto& [column, value] : values) {
        if (!first) st.sql += QStringLiteral(", ");
        first = false;
        st.sql += quoted(column) + QStringLiteral(" = ?");
        st.params.append(value);
    }
    if (!where.isEmpty()) {
        st.sql += QStringLiteral(" WHERE ") + where.toSql(false);
        // Parameters bind by position, so those of the condition must follow those of SET.
        st.params.append(where.params());
    }
    return st;
}

// An empty condition adds no WHERE, so every row of the table is deleted; buildUpdate treats it
// the same way.
Batch::Statement buildDelete(const TableDescriptor& table, const Expression& where) {
    Batch::Statement st;
    st.table = table.entityName();
    st.sql = QStringLiteral("DELETE FROM ") + quoted(table.entityName());
    if (!where.isEmpty()) {
        st.sql += QStringLiteral(" WHERE ") + where.toSql(false);
        st.params = where.params();
    }
    return st;
}

}  // namespace

// Validation comes before the choice of path, because a statement reused from m_writes says
// nothing about the values of this row.
void Connection::write(const TableDescriptor& table, const RowSource& row, WriteKind writeKind) {
    const Kind kind = Kind(int(writeKind));
    const ColumnMap values = row.toColumns(true);
    table.validateColumns(values, true).throwIfInvalid(row);
    const auto bits = columnBits(table, values);
    // Without a mask there is no key to cache under, so the statement is built and executed just
    // for this row.
    if (!bits) {
        const Batch::Statement st = insertText(table, values, kind);
        execute(st.sql, st.params, {st.table});
        return;
    }
    // Bulk inserts repeat one statement: keep it prepared per table and column set.
    const WriteKey key{table.entityName(), *bits, int(kind)};
    // The reference points into the map, so the assignment below fills the cache entry itself. The
    // text is built only while that entry is null.
    sqlite3_stmt*& stmt = m_writes[key];
    if (!stmt) stmt = prepared(insertText(table, values, kind).sql);
    // Equal masks mean the same columns in the same order, so these values line up with the ?
    // marks of the cached text.
    runWrite(stmt, values);
    // Comes after the write, so a runWrite that throws is not noted.
    noteWrite(table.entityName());
}

void Connection::insert(const TableDescriptor& table, const RowSource& row) { write(table, row, WriteKind::Insert); }

void Connection::insertOrIgnore(const TableDescriptor& table, const RowSource& row) {
    write(table, row, WriteKind::InsertOrIgnore);
}

void Connection::upsert(const TableDescriptor& table, const RowSource& row) { write(table, row, WriteKind::Upsert); }

// Returns 0 without touching the database when the row has no columns to set.
int Connection::update(const TableDescriptor& table, const RowSource& row, const Expression& where) {
    const auto st = buildUpdate(table, row, where);
    if (!st) return 0;
    return execute(st->sql, st->params, {st->table});
}

int Connection::deleteWhere(const TableDescriptor& table, const Expression& where) {
    const auto st = buildDelete(table, where);
    return execute(st.sql, st.params, {st.table});
}

// Runs the statements in the order they were added, inside one transaction; an empty batch does
// not open one.
void Connection::runBatch(const Batch& batch) {
    if (batch.isEmpty()) return;
    transaction([&batch](Connection& c) {
        for (const auto& st : batch.statements()) c.execute(st.sql, st.params, {st.table});
    });
}

// The row is validated and its values are taken now, so an IntegrityError comes from this call and
// not from runBatch.
void Batch::insert(const TableDescriptor& table, const RowSource& row) {
    m_statements.append(*buildInsert(table, row, Kind::Insert));
}
void Batch::insertOrIgnore(const TableDescriptor& table, const RowSource& row) {
    m_statements.append(*buildInsert(table, row, Kind::InsertOrIgnore));
}
void Batch::upsert(const TableDescriptor& table, const RowSource& row) {
    m_statements.append(*buildInsert(table, row, Kind::Upsert));
}
// A row without columns adds no statement.
void Batch::update(const TableDescriptor& table, const RowSource& row, const Expression& where) {
    if (auto st = buildUpdate(table, row, where)) m_statements.append(*st);
}
void Batch::deleteWhere(const TableDescriptor& table, const Expression& where) {
    m_statements.append(buildDelete(table, where));
}

}  // namespace kesto
