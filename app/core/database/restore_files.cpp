/*
 * Settles what a restore left beside the database file. settleRestoreFiles runs before the open:
 * it deletes staging files, then lets `accepts`, by default opensAsDatabase, decide between the
 * restored file and the kept copy. forgetReplacedFile belongs after a successful open, because
 * once the copy is gone settleRestoreFiles has nothing to put back.
 */
#include "core/database/restore_files.h"

#include "core/database/sqlite_setup.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace kesto {

QString restoreStagingTemplate(const QString& dbPath) { return dbPath + QStringLiteral(".restore-XXXXXX"); }

QString replacedByRestorePath(const QString& dbPath) { return dbPath + QStringLiteral(".before-restore"); }

bool opensAsDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    configureSqliteOnce();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // SQLite reads the file lazily, so the open alone also succeeds on a file that is not a
    // database. Reading the schema forces the header to be checked.
    if (ok) ok = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite can hand back a handle even when the open failed, so the close runs on both paths; a
    // null handle is a no-op.
    sqlite3_close(db);
    return ok;
}

void settleRestoreFiles(const QString& dbPath, const std::function<bool(const QString&)>& accepts) {
    const QFileInfo info(dbPath);
    const QDir dir = info.absoluteDir();
    // Staging files are written and renamed within one restore; any still here at an open
    // belong to a restore that was killed.
    const QString stagingPrefix = info.fileName() + QStringLiteral(".restore-");
    for (const QString& name : dir.entryList({stagingPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        if (QFile::remove(dir.filePath(name))) qDebug().noquote() << "[BackupService] Removed a left-over restore file" << name;

    const QString kept = replacedByRestorePath(dbPath);
    if (!QFileInfo::exists(kept)) return;
    // When the database file itself is missing, `accepts` is not asked and the kept copy comes
    // back.
    if (QFileInfo::exists(dbPath) && accepts(dbPath)) return;
    // The restored file cannot be used: the database it replaced comes back.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(dbPath + QLatin1String(suffix));
    // QFile::rename refuses an existing target, while std::rename replaces it on POSIX systems.
    if (std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(dbPath).constData()) == 0)
        qWarning().noquote() << "[BackupService] The restored database did not open; the previous one was put back";
}

void forgetReplacedFile(const QString& dbPath) {
    const QString kept = replacedByRestorePath(dbPath);
    if (QFileInfo::exists(kept) && QFile::remove(kept))
        qDebug().noquote() << "[BackupService] The restored database opened; the one it replaced was removed";
}

}  // namespace kesto
