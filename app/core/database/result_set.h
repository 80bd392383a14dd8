// Rows read back from SQLite. A row looks values up by result column name; a name that is not
// in the result reads as NULL.
#pragma once

#include "core/database/sql_value.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace kesto {

// Column names of one result, shared by all its rows.
class ResultHeader {
public:
    explicit ResultHeader(QStringList names);
    const QStringList& names() const { return m_names; }
    int indexOf(QStringView name) const { return m_index.value(name.toString(), -1); }

private:
    QStringList m_names;
    QHash<QString, int> m_index;
};

class ResultRow {
public:
    ResultRow() = default;
    ResultRow(std::shared_ptr<const ResultHeader> header, QList<StoredValue> values)
        : m_header(std::move(header)), m_values(std::move(values)) {}
    // Builds a row from name/value pairs (tests, and rows assembled by hand).
    static ResultRow of(const QList<std::pair<QString, StoredValue>>& pairs);

    // The value under a result column name; NULL when there is no such column.
    StoredValue value(QStringView name) const;
    bool contains(QStringView name) const { return m_header && m_header->indexOf(name) >= 0; }
    const StoredValue& at(int index) const { return m_values.at(index); }
    int size() const { return int(m_values.size()); }
    const ResultHeader* header() const { return m_header.get(); }

private:
    std::shared_ptr<const ResultHeader> m_header;
    QList<StoredValue> m_values;
};

using ResultSet = QList<ResultRow>;

}  // namespace kesto
