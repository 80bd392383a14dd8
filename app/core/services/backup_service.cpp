#include "core/services/backup_service.h"

#include "core/database/database.h"
#include "core/database/database_path.h"
#include "core/platform/platform.h"
#include "core/services/backup_cipher.h"
#include "core/utils/app_exception.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace kesto {
namespace {

const QString extension = QStringLiteral(".kesto");
const QString undecryptable = QStringLiteral(
    "Invalid backup file.\nThe file could not be decrypted. Make sure it is a valid Kesto backup.");
const QString notADatabase = QStringLiteral("Invalid backup file.\nThe decrypted content is not a valid database.");

template <typename T>
QFuture<T> failedFuture(std::exception_ptr error) {
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(error);
    promise.finish();
    return future;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString tooLarge(const QString& what) {
    return QStringLiteral("%1 is too large for a Kesto backup (the limit is %2 MB).")
        .arg(what)
        .arg(BackupService::maxBackupSize / (1024 * 1024));
}

// Memory from SQLite's allocator, freed with it.
struct SqliteBuffer {
    unsigned char* data = nullptr;
    qsizetype size = 0;
    SqliteBuffer() = default;
    SqliteBuffer(const SqliteBuffer&) = delete;
    SqliteBuffer& operator=(const SqliteBuffer&) = delete;
    ~SqliteBuffer() { sqlite3_free(data); }
};

// Runs on the database worker. The image SQLite hands out is grown to the file's size and
// encrypted in place (growing a large block remaps it rather than copying), so the peak is
// one image, not two.
std::shared_ptr<SqliteBuffer> encryptedImage(Connection& c, QByteArrayView key) {
    auto buffer = std::make_shared<SqliteBuffer>();
    sqlite3_int64 imageSize = 0;
    buffer->data = sqlite3_serialize(c.handle(), "main", &imageSize, 0);
    if (!buffer->data && imageSize > 0) throw AppException(QStringLiteral("Out of memory while reading the database."));
    if (imageSize > BackupService::maxBackupSize) throw AppException(tooLarge(QStringLiteral("The database")));
    const qsizetype fileSize = BackupCipher::backupSize(imageSize);
    auto* grown = static_cast<unsigned char*>(sqlite3_realloc64(buffer->data, sqlite3_uint64(fileSize)));
    if (!grown) throw AppException(QStringLiteral("Out of memory while encrypting the database."));
    buffer->data = grown;
    buffer->size = fileSize;
    BackupCipher::encryptInPlace(reinterpret_cast<char*>(grown), imageSize, key, BackupCipher::randomIv());
    return buffer;
}

void writeWholeFile(const QString& path, const SqliteBuffer& bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data), bytes.size) != bytes.size || !file.commit())
        throw AppException(file.errorString());
}

QByteArray readBackupFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw AppException(file.errorString());
    const qint64 size = file.size();
    if (size > BackupService::maxBackupSize) throw AppException(tooLarge(QStringLiteral("The selected file")));
    // Read straight into one buffer of the file's size: no growing, no second copy.
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        if (n < 0) throw AppException(file.errorString());
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

void syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the image next to the database file and flushes it to disk; gives its path.
QString stageImage(const QString& dbPath, const QByteArray& image) {
    // A restore on a fresh machine may come before the database ever made its folder.
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    QTemporaryFile file(dbPath + QStringLiteral(".restore-XXXXXX"));
    file.setAutoRemove(true);
    if (!file.open()) throw AppException(file.errorString());
    // Plain write(2), so that a full disk reports its own error rather than Qt's "Unknown error".
    const int fd = file.handle();
    for (qsizetype done = 0; done < image.size();) {
        const ssize_t n = ::write(fd, image.constData() + done, size_t(image.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw AppException(systemError());
        done += n;
    }
    if (::fsync(fd) != 0) throw AppException(systemError());
    file.setAutoRemove(false);
    return file.fileName();
}

// The database is closed: clear a leftover journal (SQLite would replay it onto the new
// file), then swap the new file in with one atomic rename.
void swapInStaged(const QString& staged, const QString& dbPath) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = dbPath + QLatin1String(suffix);
        QFile sideFile(side);
        if (sideFile.exists() && !sideFile.remove()) {
            QFile::remove(staged);
            throw AppException(sideFile.errorString());
        }
    }
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(dbPath).constData()) != 0) {
        const QString error = systemError();
        QFile::remove(staged);
        throw AppException(error);
    }
    syncDirectory(QFileInfo(dbPath).absolutePath());
}

}  // namespace

QFuture<QString> BackupService::getDbFile() { return QtFuture::makeReadyFuture(databaseFilePath()); }

QFuture<std::optional<QString>> BackupService::exportBackup(Database& database) {
    const QString dbPath = databaseFilePath();
    if (!QFileInfo(dbPath).isFile())
        return failedFuture<std::optional<QString>>(
            std::make_exception_ptr(AppException(QStringLiteral("Database file not found at ") + dbPath)));
    const QString name = backupFileName(Platform::clock().now());
    return database.run([](Connection& c) { return encryptedImage(c, BackupCipher::backupKey()); })
        .then(QCoreApplication::instance(), [name](std::shared_ptr<SqliteBuffer> bytes) -> std::optional<QString> {
            const auto chosen =
                Platform::fileDialogs().saveFile(QStringLiteral("Save Kesto Backup"), name, {QStringLiteral("kesto")});
            if (!chosen || chosen->isEmpty()) return std::nullopt;
            QString path = *chosen;
            if (!path.endsWith(extension, Qt::CaseSensitive)) path += extension;
            writeWholeFile(path, *bytes);
            qDebug().noquote() << "[BackupService] Backup written to" << path;
            return path;
        });
}

QFuture<bool> BackupService::importBackup(Database& database) {
    QString staged;
    QString dbPath;
    try {
        const auto picked = Platform::fileDialogs().openFile(QString(), {QStringLiteral("kesto")});
        if (!picked) return QtFuture::makeReadyFuture(false);
        if (picked->isEmpty()) throw AppException(QStringLiteral("Could not read the selected file."));
        QByteArray image;
        {
            QByteArray backup = readBackupFile(*picked);
            try {
                image = decrypt(std::move(backup));
            } catch (...) {
                throw AppException(undecryptable);
            }
        }
        if (!isSQLite(image)) throw AppException(notADatabase);
        dbPath = databaseFilePath();
        staged = stageImage(dbPath, image);
    } catch (...) {
        return failedFuture<bool>(std::current_exception());
    }
    return database.close().then(QCoreApplication::instance(), [staged, dbPath](QFuture<void> closed) {
        try {
            closed.waitForFinished();
        } catch (...) {
            QFile::remove(staged);
            throw;
        }
        swapInStaged(staged, dbPath);
        qDebug().noquote() << "[BackupService] Database restored from a backup";
        return true;
    });
}

QByteArray BackupService::encrypt(QByteArrayView data) { return BackupCipher::encrypt(data, BackupCipher::backupKey()); }

QByteArray BackupService::decrypt(QByteArray backup) {
    return BackupCipher::decrypt(std::move(backup), BackupCipher::backupKey());
}

QString BackupService::pad(int number) { return QString::number(number).rightJustified(2, QLatin1Char('0')); }

bool BackupService::isSQLite(QByteArrayView bytes) { return BackupCipher::isSQLite(bytes); }

QString BackupService::backupFileName(const QDateTime& localTime) {
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return QStringLiteral("kesto_backup_") + QString::number(d.year()) + pad(d.month()) + pad(d.day()) +
           QLatin1Char('_') + pad(t.hour()) + pad(t.minute()) + extension;
}

}  // namespace kesto
