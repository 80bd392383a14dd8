// Encrypted backup files of the whole database (format in backup_cipher.h), and the path of
// the live database file for the code that must replace or delete it.
//
// exportBackup takes its image on the database worker, so a write in progress can never tear
// it. importBackup writes the new file beside the old one, flushes it to disk, closes the
// database and only then renames it into place: a failure before the rename leaves the old
// file and the open database untouched. After importBackup gives true the database object is
// closed and the caller ends the process.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

namespace kesto {

class AppDatabase;
class Database;

class BackupService {
public:
    // A picked file above this is refused before it is read; an image above it is not exported.
    static constexpr qint64 maxBackupSize = qint64(2048) * 1024 * 1024;

    // Path of the live database file; it may not exist.
    static QFuture<QString> getDbFile();

    // The path written, or nullopt when the save dialog was cancelled.
    static QFuture<std::optional<QString>> exportBackup(Database& database);

    // false when no file was picked (nothing changed); true once the database is closed and
    // its file replaced. Before anything is replaced the image must be whole pages, open, pass
    // SQLite's integrity check and hold `requiredTables`; the application database asks for
    // the tables of its schema.
    static QFuture<bool> importBackup(Database& database, const QStringList& requiredTables = {});
    static QFuture<bool> importBackup(AppDatabase& database);

private:
    static QByteArray encrypt(QByteArrayView data);
    static QByteArray decrypt(QByteArray backup);
    static QString pad(int number);
    static bool isSQLite(QByteArrayView bytes);
    static QString backupFileName(const QDateTime& localTime);
};

}  // namespace kesto
