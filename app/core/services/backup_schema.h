// What a restore takes from a backup's database: only the rows of the program's own tables,
// copied into a fresh file made by the program's own create step. Whatever else the file
// brings (triggers, views, indexes, constraints of its own, other tables) stays behind, so a
// crafted backup cannot change what the books do once restored. A table of ours that is a
// view, or lacks one of our columns, refuses the backup.
#pragma once

#include <QString>
#include <QStringList>

namespace kesto {

struct BackupSchema {
    QStringList tables;            // the program's tables, in creation order
    QStringList createStatements;  // their CREATE TABLE statements, in the same order
    QStringList optionalTables;    // tables a backup may lack (nothing reads them)
    int schemaVersion = 0;         // a backup below it may lack app_notifications
};

// Builds the fresh file beside `dbPath` (a restore staging name, flushed to disk) from the
// checked image at `staged`, and gives its path; `staged` is removed either way. Throws
// AppException with the message the user is shown.
QString rebuildFromBackup(const QString& staged, const QString& dbPath, const BackupSchema& schema);

}  // namespace kesto
