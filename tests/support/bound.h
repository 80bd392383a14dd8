// Bound values for hand-written seed SQL in tests: bound(a, b, ...) with texts and numbers.
#pragma once

#include "core/database/sql_value.h"

namespace kesto::testing {

inline SqlValue boundValue(const QString& v) { return SqlValue::text(v); }
inline SqlValue boundValue(const char* v) { return SqlValue::text(QString::fromUtf8(v)); }
inline SqlValue boundValue(double v) { return SqlValue::real(v); }
inline SqlValue boundValue(int v) { return SqlValue::integer(v); }
inline SqlValue boundValue(bool v) { return SqlValue::boolean(v); }

template <typename... A>
SqlParams bound(const A&... values) {
    return SqlParams{boundValue(values)...};
}

}  // namespace kesto::testing
