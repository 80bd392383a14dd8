// Process-wide SQLite settings that only take effect before SQLite starts.
#pragma once

namespace kesto {

// Call before the first use of SQLite in the process (an opening, or an allocation through
// it); later calls do nothing.
void configureSqliteOnce();

}  // namespace kesto
