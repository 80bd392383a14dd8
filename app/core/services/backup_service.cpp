#include "core/services/backup_service.h"

#include "core/database/app_database.h"
#include "core/database/database.h"
#include "core/database/data_file_lock.h"
#include "core/database/data_file_problem.h"
#include "core/database/database_path.h"
#include "core/database/file_holders.h"
#include "core/database/read_connection.h"
#include "core/database/restore_files.h"
#include "core/database/sqlite_setup.h"
#include "core/platform/platform.h"
#include "core/services/backup_cipher.h"
#include "core/services/backup_schema.h"
#include "core/utils/app_exception.h"
#include "core/utils/task_future.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <vector>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace kesto {
namespace {

const QString extension = QStringLiteral(".kesto");
const QString undecryptable = QStringLiteral(
    "Invalid backup file.\nThe file could not be decrypted. Make sure it is a valid Kesto backup.");
const QString notADatabase = QStringLiteral("Invalid backup file.\nThe decrypted content is not a valid database.");
const QString damaged = QStringLiteral("Invalid backup file.\nThe database inside it is incomplete or damaged.");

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

// Hands a worker's progress to the UI thread, in the order it was reported.
BackupService::Progress onUiThread(BackupService::Progress progress) {
    if (!progress) return {};
    auto shared = std::make_shared<BackupService::Progress>(std::move(progress));
    return [shared](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [shared, done, total] { (*shared)(done, total); }, Qt::QueuedConnection);
    };
}

QString tooLarge(const QString& what) {
    return QStringLiteral("%1 is too large for a Kesto backup (the limit is %2 MB).")
        .arg(what)
        .arg(BackupService::maxBackupSize / (1024 * 1024));
}

// Reads the database file through `fd` (`imageSize` bytes) and writes its encrypted backup to
// `target`. The file goes through one small buffer, read, encrypted and written piece by
// piece, so the image is never held whole (fresh memory for a whole image costs more than the
// cipher itself). Writes go through write(2), so a full disk says so in the system's words.
void encryptFileTo(int fd, qint64 imageSize, const QString& target, QByteArrayView key, const BackupService::Progress& report) {
    if (imageSize > BackupService::maxBackupSize) throw AppException(tooLarge(QStringLiteral("The database")));
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) throw AppException(file.errorString());
    // The whole of the books: for the owner alone, also when it replaces an older file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int out = file.handle();
    auto put = [out](const char* data, qint64 size) {
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(out, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw AppException(systemError());  // QSaveFile removes what was written
            done += n;
        }
    };
    const QByteArray iv = BackupCipher::randomIv();
    BackupCipher::CtrStream cipher(key, iv);
    put(iv.constData(), iv.size());

    constexpr qsizetype chunk = 1 << 20;
    std::vector<char> buffer(size_t(chunk + BackupCipher::blockSize));
    qsizetype filled = BackupCipher::magic.size();  // the magic leads the plaintext
    std::memcpy(buffer.data(), BackupCipher::magic.data(), size_t(filled));
    for (qint64 done = 0; done < imageSize;) {
        const ssize_t n = ::pread(fd, buffer.data() + filled, size_t(std::min<qint64>(chunk - filled, imageSize - done)),
                                  off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw AppException(systemError());
        if (n == 0) throw AppException(QStringLiteral("The database file ended while it was being read."));
        // The copy is a file of its own, with no log beside it: it says so in its header
        // (bytes 18 and 19, 1 = rollback journal, 2 = write-ahead log).
        if (done == 0 && n >= 20) std::memset(buffer.data() + filled + 18, 1, 2);
        done += n;
        filled += n;
        if (filled == chunk || done == imageSize) {
            if (done == imageSize) {  // PKCS#7 padding closes the plaintext
                const int pad = int(BackupCipher::blockSize - (BackupCipher::magic.size() + imageSize) % BackupCipher::blockSize);
                std::memset(buffer.data() + filled, pad, size_t(pad));
                filled += pad;
            }
            cipher.apply(buffer.data(), filled);
            put(buffer.data(), filled);
            filled = 0;
            if (report) report(done, imageSize);
        }
    }
    if (imageSize == 0) {
        std::memset(buffer.data() + filled, BackupCipher::blockSize - filled, size_t(BackupCipher::blockSize - filled));
        cipher.apply(buffer.data(), BackupCipher::blockSize);
        put(buffer.data(), BackupCipher::blockSize);
    }
    if (!file.commit()) throw AppException(file.errorString());
}

// The data file opened for reading, with its size.
struct OpenImage {
    int fd = -1;
    qint64 size = 0;
    explicit OpenImage(const QString& dbPath) {
        fd = ::open(QFile::encodeName(dbPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw AppException(systemError());
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            const QString error = systemError();
            ::close(fd);
            throw AppException(error);
        }
        size = info.st_size;
    }
    ~OpenImage() { ::close(fd); }
    OpenImage(const OpenImage&) = delete;
    OpenImage& operator=(const OpenImage&) = delete;
};

// A consistent image of the data file that stays put while the database worker goes on. In
// WAL mode, once the log is emptied into the file, a reader that starts then reads the file
// alone and, while its read lasts, no checkpoint may write to the file: writers only add to
// the log. So the file, read as plain bytes under that reader, is the books as they stood.
class HeldImage {
public:
    // On the database worker, outside any transaction; nullptr when the file is not in WAL mode.
    static std::shared_ptr<HeldImage> take(Connection& c, const QString& dbPath) {
        const ResultSet mode = c.select(QStringLiteral("PRAGMA journal_mode"));
        const auto* text = mode.isEmpty() ? nullptr : std::get_if<QString>(&mode.first().at(0));
        if (!text || text->toLower() != QLatin1String("wal")) return nullptr;
        settleWriteAheadLog(c);  // the log is empty now, and no write comes before the read starts
        auto held = std::make_shared<HeldImage>();
        configureSqliteOnce();
        if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &held->m_reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK ||
            sqlite3_exec(held->m_reader, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw AppException(QString::fromUtf8(sqlite3_errmsg(held->m_reader)));
        held->m_image = std::make_unique<OpenImage>(dbPath);
        return held;
    }
    ~HeldImage() {
        m_image.reset();
        if (m_reader) sqlite3_exec(m_reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_reader);
    }
    const OpenImage& image() const { return *m_image; }

private:
    sqlite3* m_reader = nullptr;
    std::unique_ptr<OpenImage> m_image;
};

// Without WAL: on the database worker, inside a read transaction, whose shared lock keeps every
// writer off the file while it is read.
void writeEncryptedCopyOnWorker(Connection& c, const QString& dbPath, const QString& target, const BackupService::Progress& report) {
    c.transaction([&](Connection& t) {
        t.select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const OpenImage image(dbPath);
        encryptFileTo(image.fd, image.size, target, BackupCipher::backupKey(), report);
    });
}

void syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The header's page size (offset 16, big-endian; 1 stands for 65536), or 0 when it is none
// SQLite writes.
qint64 pageSizeOf(QByteArrayView image) {
    if (image.size() < 100) return 0;
    const qint64 raw = (qint64(quint8(image[16])) << 8) | quint8(image[17]);
    const qint64 size = raw == 1 ? 65536 : raw;
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return 0;
    return size;
}

// A file cut short, or a header bit flipped, shows as a length that is not whole pages.
void checkImageShape(QByteArrayView header, qint64 imageSize) {
    const qint64 page = pageSizeOf(header);
    if (page == 0 || imageSize % page != 0) throw AppException(damaged);
}

// The staged file must open, pass SQLite's own full check and hold the tables asked for.
void checkStagedDatabase(const QString& staged, const QStringList& requiredTables) {
    sqlite3* db = nullptr;
    auto fail = [&](const QString& message, const QString& why) {
        qDebug().noquote() << "[BackupService] Backup refused:" << why;
        sqlite3_close(db);
        QFile::remove(staged);
        throw AppException(message);
    };
    configureSqliteOnce();
    if (sqlite3_open_v2(QFile::encodeName(staged).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(damaged, QString::fromUtf8(sqlite3_errmsg(db)));
    QStringList verdict;
    QStringList tables;
    int version = 0;
    const auto collect = [&](const char* sql, QStringList& into) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                into << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    };
    if (!collect("PRAGMA integrity_check(20)", verdict) || verdict != QStringList{QStringLiteral("ok")})
        fail(damaged, verdict.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : verdict.join(QStringLiteral("; ")));
    QStringList versionText;
    if (!collect("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')", tables) ||
        !collect("PRAGMA user_version", versionText))
        fail(damaged, QString::fromUtf8(sqlite3_errmsg(db)));
    version = versionText.value(0).toInt();
    // Swapped in, it would only be refused at the next start.
    if (version > AppDatabase::schemaVersion)
        fail(QStringLiteral("Invalid backup file.\nThe database inside it was saved by a newer version of Kesto Business "
                            "Manager (data version %1).")
                 .arg(version),
             QStringLiteral("newer version %1").arg(version));
    QStringList missing;
    for (const QString& table : requiredTables)
        if (!tables.contains(table, Qt::CaseInsensitive)) missing << table;
    // Files from before version 11 gain the notifications table when they open.
    if (version > 0 && version < AppDatabase::schemaVersion) missing.removeAll(QStringLiteral("app_notifications"));
    if (!missing.isEmpty())
        fail(QStringLiteral("Invalid backup file.\nThe database inside it is not a Kesto database (missing: %1).")
                 .arg(missing.join(QStringLiteral(", "))),
             QStringLiteral("missing tables"));
    sqlite3_close(db);
}

void readFully(QFile& file, char* into, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const qint64 n = file.read(into + done, size - done);
        if (n < 0) throw AppException(file.errorString());
        if (n == 0) throw AppException(undecryptable);
        done += n;
    }
}

void writeFully(int fd, const char* data, qint64 size) {
    // Plain write(2), so that a full disk reports its own error rather than Qt's "Unknown error".
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw AppException(systemError());
        done += n;
    }
}

// Decrypts the picked backup piece by piece into a staging file next to the database file,
// flushed to disk, and gives its path; the image is never held whole. The checks come in the
// order the messages rank: the file must decrypt (magic, padding), then be an SQLite file,
// then be whole pages. A failure removes the staging file.
QString decryptToStaging(const QString& picked, const QString& dbPath, const BackupService::Progress& report) {
    QFile in(picked);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throw AppException(in.errorString());
    const qint64 size = in.size();
    if (size > BackupService::maxBackupSize) throw AppException(tooLarge(QStringLiteral("The selected file")));
    constexpr qint64 block = BackupCipher::blockSize;
    if (size < BackupCipher::ivSize + block || (size - BackupCipher::ivSize) % block != 0) throw AppException(undecryptable);
    char iv[BackupCipher::ivSize];
    readFully(in, iv, BackupCipher::ivSize);
    BackupCipher::CtrStream cipher(BackupCipher::backupKey(), QByteArrayView(iv, BackupCipher::ivSize));

    // A restore on a fresh machine may come before the database ever made its folder.
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    QTemporaryFile staging(restoreStagingTemplate(dbPath));
    staging.setAutoRemove(true);
    if (!staging.open()) throw AppException(staging.errorString());
    const int fd = staging.handle();

    const qint64 cipherSize = size - BackupCipher::ivSize;
    constexpr qint64 chunk = qint64(1) << 20;  // a multiple of the block: the last piece holds the padding
    std::vector<char> buffer(size_t(std::min(chunk, cipherSize)));
    QByteArray header;  // the image's first 100 bytes, for its header checks
    qint64 imageSize = 0;
    for (qint64 done = 0; done < cipherSize;) {
        const qint64 n = std::min(chunk, cipherSize - done);
        readFully(in, buffer.data(), n);
        cipher.apply(buffer.data(), n);
        qint64 from = 0, to = n;
        if (done == 0) {
            if (QByteArrayView(buffer.data(), BackupCipher::magic.size()) != BackupCipher::magic)
                throw AppException(undecryptable);
            from = BackupCipher::magic.size();
        }
        done += n;
        if (done == cipherSize) {
            const int pad = BackupCipher::paddingLength(QByteArrayView(buffer.data() + n - block, block));
            if (pad == 0 || n - pad < from) throw AppException(undecryptable);
            to = n - pad;
        }
        if (header.size() < 100) header.append(buffer.data() + from, std::min<qint64>(100 - header.size(), to - from));
        writeFully(fd, buffer.data() + from, to - from);
        imageSize += to - from;
        if (report) report(done, cipherSize);
    }
    if (!BackupCipher::isSQLite(header)) throw AppException(notADatabase);
    checkImageShape(header, imageSize);
    if (::fsync(fd) != 0) throw AppException(systemError());
    staging.setAutoRemove(false);
    return staging.fileName();
}

// A process that still has the data file open would go on writing to the old file after the
// swap, and lose every save it reports done.
void refuseWhileHeldOpen(const QString& dbPath) {
    const QList<FileHolder> holders = otherProcessesHolding(dbPath);
    if (holders.isEmpty()) return;
    QStringList names;
    for (const FileHolder& h : holders)
        names << (h.name.isEmpty() ? QStringLiteral("process %1").arg(h.pid) : QStringLiteral("%1, process %2").arg(h.name).arg(h.pid));
    throw AppException(QStringLiteral("The data file is open in another program (%1). Close it, then restore the backup.")
                           .arg(names.join(QStringLiteral("; "))));
}

// The database is closed: clear a leftover journal (SQLite would replay it onto the new
// file), keep the old file beside it, then swap the new file in with one atomic rename.
void swapInStaged(const QString& staged, const QString& dbPath) {
    try {
        refuseWhileHeldOpen(dbPath);
    } catch (...) {
        QFile::remove(staged);
        throw;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString side = dbPath + QLatin1String(suffix);
        QFile sideFile(side);
        if (sideFile.exists() && !sideFile.remove()) {
            QFile::remove(staged);
            throw AppException(sideFile.errorString());
        }
    }
    const QByteArray live = QFile::encodeName(dbPath);
    const QString kept = replacedByRestorePath(dbPath);
    const QByteArray keptName = QFile::encodeName(kept);
    QFile::remove(kept);
    bool moved = false;  // the old file was renamed, not linked: it must come back on failure
    if (QFileInfo::exists(dbPath) && ::link(live.constData(), keptName.constData()) != 0) {
        if (std::rename(live.constData(), keptName.constData()) != 0) {
            const QString error = systemError();
            QFile::remove(staged);
            throw AppException(error);
        }
        moved = true;
    }
    if (std::rename(QFile::encodeName(staged).constData(), live.constData()) != 0) {
        const QString error = systemError();
        QFile::remove(staged);
        if (moved) std::rename(keptName.constData(), live.constData());
        else QFile::remove(kept);
        throw AppException(error);
    }
    syncDirectory(QFileInfo(dbPath).absolutePath());
    // The restored file must open, or the old one comes back at once; a crash from here on
    // leaves the kept file for the next start to settle.
    if (!opensAsDatabase(dbPath)) {
        if (QFileInfo::exists(kept)) std::rename(keptName.constData(), live.constData());
        syncDirectory(QFileInfo(dbPath).absolutePath());
        throw AppException(damaged);
    }
    // The replaced file stays until a start has accepted the new one (restore_files.h).
}

}  // namespace

QFuture<QString> BackupService::getDbFile() { return QtFuture::makeReadyFuture(databaseFilePath()); }

namespace {

// The image is taken on the database worker in a moment; it is encrypted and written on a
// pooled thread while the worker serves the screens. Without WAL the worker does it all.
QCoro::Task<std::optional<QString>> writeBackup(QPointer<Database> database, QString dbPath, QString path, bool switchToWal,
                                                BackupService::Progress report) {
    if (!database) throw DatabaseClosedError();
    QFuture<std::shared_ptr<HeldImage>> taking = database->run([dbPath, path, switchToWal, report](Connection& c) {
        if (switchToWal) {
            try {
                c.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            } catch (const std::exception& e) {
                qDebug().noquote() << "[BackupService] The backup is written on the database worker:" << e.what();
            }
        }
        std::shared_ptr<HeldImage> held = HeldImage::take(c, dbPath);
        if (!held) writeEncryptedCopyOnWorker(c, dbPath, path, report);
        return held;
    });
    std::shared_ptr<HeldImage> held = co_await taking;
    if (held) {
        // The promise carries our own failures whole (the thread pool would wrap them).
        QFuture<void> writing = QtConcurrent::run([held, path, report](QPromise<void>& promise) {
            try {
                encryptFileTo(held->image().fd, held->image().size, path, BackupCipher::backupKey(), report);
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
        co_await writing;
    }
    qDebug().noquote() << "[BackupService] Backup written to" << path;
    co_return path;
}

QFuture<std::optional<QString>> exportFrom(Database& database, bool switchToWal, const QString& name,
                                           BackupService::Progress progress) {
    const QString dbPath = databaseFilePath();
    if (!QFileInfo(dbPath).isFile())
        return failedFuture<std::optional<QString>>(
            std::make_exception_ptr(AppException(QStringLiteral("Database file not found at ") + dbPath)));
    // The file is taken as it lies on disk when the user has chosen where it goes, and
    // written as it is read.
    const auto chosen = Platform::fileDialogs().saveFile(QStringLiteral("Save Kesto Backup"), name, {QStringLiteral("kesto")});
    if (!chosen || chosen->isEmpty()) return QtFuture::makeReadyFuture(std::optional<QString>());
    QString path = *chosen;
    if (!path.endsWith(extension, Qt::CaseSensitive)) path += extension;
    return toFuture(writeBackup(QPointer<Database>(&database), dbPath, path, switchToWal, onUiThread(std::move(progress))));
}

}  // namespace

QFuture<std::optional<QString>> BackupService::exportBackup(Database& database, Progress progress) {
    return exportFrom(database, false, backupFileName(Platform::clock().now()), std::move(progress));
}

QFuture<std::optional<QString>> BackupService::exportBackup(AppDatabase& database, Progress progress) {
    // The background reads switch the file to WAL as well; the export needs it to leave the
    // worker free while it writes.
    return exportFrom(database, true, backupFileName(Platform::clock().now()), std::move(progress));
}

namespace {

// The picked file is decrypted and checked on a worker thread, so the window stays responsive
// for a file of any size; only closing the database and the swap wait for each other.
// The data file's lock, so that no other copy of the program can open the file while it is
// swapped (this process's own lock when its database has opened it).
std::shared_ptr<DataFileLock> lockForRestore(const QString& dbPath) {
    try {
        return DataFileLock::acquire(dbPath);
    } catch (const DataFileError& e) {
        if (e.problem().kind == DataFileProblem::Kind::AlreadyOpen)
            throw AppException(QStringLiteral("Kesto Business Manager is open in another window. Close it, then restore the backup."));
        throw AppException(e.text());
    }
}

QCoro::Task<bool> restoreFrom(QString picked, QString dbPath, QStringList requiredTables, std::optional<BackupSchema> schema,
                              QPointer<Database> database, BackupService::Progress report) {
    [[maybe_unused]] const std::shared_ptr<DataFileLock> lock = lockForRestore(dbPath);
    refuseWhileHeldOpen(dbPath);
    // The promise carries our own failures whole (the thread pool would wrap them).
    QFuture<QString> staging = QtConcurrent::run([picked, dbPath, requiredTables, schema, report](QPromise<QString>& promise) {
        try {
            QString staged = decryptToStaging(picked, dbPath, report);
            checkStagedDatabase(staged, requiredTables);
            if (schema) staged = rebuildFromBackup(staged, dbPath, *schema);
            promise.addResult(staged);
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
    const QString staged = co_await staging;
    if (!database) {
        QFile::remove(staged);
        throw AppException(QStringLiteral("The database was closed before the restore could finish."));
    }
    QFuture<void> closed = database->close();
    try {
        co_await closed;
    } catch (...) {
        QFile::remove(staged);
        throw;
    }
    QFuture<void> swapped = QtConcurrent::run([staged, dbPath](QPromise<void>& promise) {
        try {
            swapInStaged(staged, dbPath);
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
    co_await swapped;
    qDebug().noquote() << "[BackupService] Database restored from a backup";
    co_return true;
}

QFuture<bool> importInto(Database& database, const QStringList& requiredTables, std::optional<BackupSchema> schema,
                         BackupService::Progress progress) {
    std::optional<QString> picked;
    try {
        picked = Platform::fileDialogs().openFile(QString(), {QStringLiteral("kesto")});
        if (!picked) return QtFuture::makeReadyFuture(false);
        if (picked->isEmpty()) throw AppException(QStringLiteral("Could not read the selected file."));
    } catch (...) {
        return failedFuture<bool>(std::current_exception());
    }
    return toFuture(restoreFrom(*picked, databaseFilePath(), requiredTables, std::move(schema), QPointer<Database>(&database),
                                onUiThread(std::move(progress))));
}

}  // namespace

QFuture<bool> BackupService::importBackup(Database& database, const QStringList& requiredTables, Progress progress) {
    return importInto(database, requiredTables, std::nullopt, std::move(progress));
}

QFuture<bool> BackupService::importBackup(AppDatabase& database, Progress progress) {
    // Only the rows of our own tables come over, into a file made by our own create step.
    BackupSchema schema{database.tableNames(), database.createTableStatements(), AppDatabase::unreadTables(),
                        AppDatabase::schemaVersion};
    QStringList required = schema.tables;
    for (const QString& table : schema.optionalTables) required.removeAll(table);
    return importInto(database, required, std::move(schema), std::move(progress));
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
