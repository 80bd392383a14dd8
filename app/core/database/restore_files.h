// The files a restore from a backup leaves beside the database file, and how the next open
// settles them. A restore writes the new image to "<db>.restore-XXXXXX", keeps the file it
// replaces as "<db>.before-restore" and renames the new one into place; only once the
// restored file has opened is the kept one deleted. A restore killed part way leaves these
// files behind for the next open.
#pragma once

#include <QString>

namespace kesto {

QString restoreStagingTemplate(const QString& dbPath);
QString replacedByRestorePath(const QString& dbPath);

// True when the file opens as an SQLite database and its schema can be read.
bool opensAsDatabase(const QString& path);

// Before the database opens: removes staging files a killed restore left, and when a restore
// kept the file it replaced, deletes that copy if the restored file opens, or else puts it
// back in place of the restored one.
void settleRestoreFiles(const QString& dbPath);

}  // namespace kesto
