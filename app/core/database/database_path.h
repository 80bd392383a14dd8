// Where the database file lives. Everyone who opens, copies, replaces or deletes the file
// (the database itself, backup and restore, erase-all-data) uses this one function.
#pragma once

#include <QString>

namespace kesto {

inline constexpr char databaseFileName[] = "mardel_db.sqlite";

// The documents folder the Directories plugin reports, joined with "mardel_db.sqlite".
QString databaseFilePath();

}  // namespace kesto
