// Where the database file lives. Everyone who opens, copies, replaces or deletes the file
// (the database itself, backup and restore, erase-all-data) uses this one function.
#pragma once

#include <QString>

namespace kesto {

inline constexpr char databaseFileName[] = "mardel_db.sqlite";

// The documents folder the Directories plugin reports, joined with "mardel_db.sqlite"; empty
// when that folder cannot be resolved (no folder, or a relative one).
QString databaseFilePath();

inline constexpr char noDocumentsFolderMessage[] =
    "DatabaseError: the documents folder cannot be found, so the database cannot be opened.";

}  // namespace kesto
