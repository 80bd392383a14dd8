// Encrypted backup files of the whole database (format in backup_cipher.h), and the path of
// the live database file for the code that must replace or delete it.
//
// exportBackup takes its image on the database worker, so a write in progress can never tear
// it, and encrypts and writes it beside the worker. importBackup decrypts and checks the picked file on a worker thread of its own, writing
// the new file beside the old one and flushing it to disk; then it closes the database and only
// then renames it into place: a failure before the rename leaves the old file and the open
// database untouched. A restore holds the data file's lock throughout and refuses while
// another copy of the program, or any other process, has the file open: such a process would
// go on writing to the replaced file. After importBackup gives true the database object is
// closed and the caller ends the process. Both keep the UI thread free and report their
// progress to it. Backup files are written for their owner alone (mode 0600).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>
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

    // Called on the UI thread while a file is written or read: the bytes done of the total. A
    // restore's last report (all of it read) comes as it turns to checking the database.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The path written, or nullopt when the save dialog was cancelled.
    // The image is consistent as of one moment; in WAL mode (the application database is
    // switched to it) only taking it holds the database worker, the rest runs beside it.
    static QFuture<std::optional<QString>> exportBackup(Database& database, Progress progress = {});
    static QFuture<std::optional<QString>> exportBackup(AppDatabase& database, Progress progress = {});

    // false when no file was picked (nothing changed); true once the database is closed and
    // its file replaced. Before anything is replaced the image must be whole pages, open, pass
    // SQLite's integrity check and hold `requiredTables`. For the application database only the
    // rows of its own tables are restored, into a fresh file of its own schema (backup_schema.h),
    // and the file replaced stays beside it until a start has accepted the new one.
    static QFuture<bool> importBackup(Database& database, const QStringList& requiredTables = {}, Progress progress = {});
    static QFuture<bool> importBackup(AppDatabase& database, Progress progress = {});

private:
    static QByteArray encrypt(QByteArrayView data);
    static QByteArray decrypt(QByteArray backup);
    static QString pad(int number);
    static bool isSQLite(QByteArrayView bytes);
    static QString backupFileName(const QDateTime& localTime);
};

}  // namespace kesto
