/*
 * Hashes a column map entry by entry, order included, in step with its ==.
 */
#include "core/database/row_source.h"

#include <QHashFunctions>

namespace kesto {

size_t qHash(const ColumnMap& map, size_t seed) {
    size_t h = seed;
    for (const auto& [column, value] : map) h = h * 31 + (::qHash(column) ^ qHash(value));
    return h;
}

}  // namespace kesto
