// What every opening of the data file checks before it writes anything to it: that it can be
// written (file and folder), that it is whole, that it is ours and not of a newer version, and
// that no table of ours is missing. A file that fails is left exactly as it was found.
#pragma once

#include "core/database/data_file_problem.h"

#include <QStringList>
#include <optional>

namespace kesto {

class Connection;

// Throws DataFileError. `schemaTables` are the program's tables; a file at a version below
// `schemaVersion` may lack app_notifications, which its upgrade creates, and any file may
// lack `unreadTables` (tables of ours that nothing reads or writes).
void checkDataFile(Connection& c, const QStringList& schemaTables, int schemaVersion, const QStringList& unreadTables = {});

// The problem of a file with this user_version and these tables, if it has one. A file
// without a version counts as new: empty, or holding only tables of ours (the creation is
// finished then); any other table in it makes it another program's. Missing `unreadTables`
// are no problem.
std::optional<DataFileProblem> schemaProblem(int version, const QStringList& fileTables, const QStringList& schemaTables,
                                             int schemaVersion, const QStringList& unreadTables = {});

// A file shorter than its header says, or not whole pages: cut off. Nothing for a file
// whose header does not vouch for its length (or an empty one). With a write-ahead log beside
// the file this is no verdict: a checkpoint cut short leaves page 1 written and the rest of
// the pages in the log, and checkDataFile lets SQLite's reading decide.
std::optional<QString> truncationProblem(const QString& path);

// Whether a write-ahead log with frames in it lies beside the file at `path`.
bool hasWriteAheadLog(const QString& path);

}  // namespace kesto
