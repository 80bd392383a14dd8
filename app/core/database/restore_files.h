// The files a restore from a backup leaves beside the database file, and how the next open
// settles them. A restore writes the new image to "<db>.restore-XXXXXX", keeps the file it
// replaces as "<db>.before-restore" and renames the new one into place; only once a start has
// accepted the restored file is the kept one deleted, and if a start refuses it the kept one
// comes back. A restore killed part way leaves these files behind for the next open.
#pragma once

#include <QString>
#include <functional>

namespace kesto {

QString restoreStagingTemplate(const QString& dbPath);
QString replacedByRestorePath(const QString& dbPath);

// True when the file opens as an SQLite database and its schema can be read.
bool opensAsDatabase(const QString& path);

// Before the database opens: removes staging files a killed restore left, and when a restore
// kept the file it replaced, puts that copy back in place of the restored one unless
// `accepts` takes the restored file (then the copy stays until forgetReplacedFile).
void settleRestoreFiles(const QString& dbPath, const std::function<bool(const QString&)>& accepts = opensAsDatabase);

// Once a start has opened the restored file: the file it replaced goes.
void forgetReplacedFile(const QString& dbPath);

}  // namespace kesto
