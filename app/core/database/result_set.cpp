/*
 * Builds the name-to-position index of a result and reads row values through it, by hash lookup
 * instead of a scan of the names.
 */
#include "core/database/result_set.h"

namespace kesto {

ResultHeader::ResultHeader(QStringList names) : m_names(std::move(names)) {
    m_index.reserve(m_names.size());
    // The first of two equal names wins, as SQLite's own lookups do.
    for (int i = int(m_names.size()) - 1; i >= 0; --i) m_index.insert(m_names.at(i), i);
}

ResultRow ResultRow::of(const QList<std::pair<QString, StoredValue>>& pairs) {
    QStringList names;
    QList<StoredValue> values;
    for (const auto& [name, value] : pairs) {
        names << name;
        values << value;
    }
    return ResultRow(std::make_shared<ResultHeader>(names), values);
}

// A row without a header and an unknown name both read as NULL; contains() tells a missing column
// from a stored NULL.
StoredValue ResultRow::value(QStringView name) const {
    if (!m_header) return {};
    const int i = m_header->indexOf(name);
    return i < 0 ? StoredValue{} : m_values.at(i);
}

}  // namespace kesto
