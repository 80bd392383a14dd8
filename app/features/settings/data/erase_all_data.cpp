/*
 * Both entry points find the database path first, because the marker's name is built from it, and
 * then pass the steps to one shared run. That run stops the sync, closes the database, removes the
 * secrets, deletes the database files and clears the preferences, in that order. Exceptions become
 * lines in a list instead of ending the run. The two callers differ in how they treat the marker
 * when that list is not empty: a first erase leaves it in place, a finishing one removes it.
 */
#include "features/settings/data/erase_all_data.h"

#include "core/database/app_database.h"
#include "core/platform/preferences_store.h"
#include "core/platform/secret_keys.h"
#include "core/platform/secure_store.h"
#include "core/utils/app_exception.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFile>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace kesto {

namespace {

// Written and flushed to the disk before anything is deleted, so a kill after this point is
// always found by the next start.
bool writeMarker(const QString& path) {
    // O_TRUNC lets a marker left by an earlier erase be written over, and mode 0600 keeps the file
    // to its owner.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    static const char text[] = "erase under way\n";
    // The array's size counts the closing zero byte, hence the minus one. A short write counts as
    // a failure, and fsync runs only after a full write.
    const bool written = ::write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1) && ::fsync(fd) == 0;
    ::close(fd);
    return written;
}

// Both parameters are taken by value, so they live in the coroutine's frame and outlast each
// suspension.
QCoro::Task<QStringList> runErase(EraseSteps steps, QString path) {
    QStringList failures;
    auto fail = [&failures](const QString& what, const QString& why) {
        qWarning().noquote() << "[EraseAllData]" << what << "failed:" << why;
        failures << what + QStringLiteral(": ") + why;
    };

    if (steps.stopSync) {
        try {
            QFuture<void> stopping = steps.stopSync();
            co_await stopping;
        } catch (...) {
            fail(QStringLiteral("Stopping the sync"), failureText(std::current_exception()));
        }
    }

    // Stays false when close() throws, and the database files are then left alone. It is also
    // false when there was no database to close, which is why the deletion below tests for that
    // case separately.
    bool closed = false;
    if (steps.database) {
        try {
            QFuture<void> closing = steps.database->close();
            co_await closing;
            closed = true;
        } catch (...) {
            fail(QStringLiteral("Closing the database"), failureText(std::current_exception()));
        }
    }

    // The secrets first: the PIN and the sync session matter most if the rest cannot follow.
    if (steps.secrets) {
        // One try per key, so a key that cannot be removed does not keep the following ones from
        // being tried.
        for (const QString& key : secretKeys::all()) {
            try {
                QFuture<void> removing = steps.secrets->remove(key);
                co_await removing;
            } catch (...) {
                fail(QStringLiteral("Removing the secret ") + key, failureText(std::current_exception()));
            }
        }
        // Anything else the store remembers having written.
        try {
            QFuture<void> removingAll = steps.secrets->removeAll();
            co_await removingAll;
        } catch (...) {
            fail(QStringLiteral("Removing the remaining secrets"), failureText(std::current_exception()));
        }
    }

    // An open connection would keep writing into a deleted file (or recreate it).
    if (closed || !steps.database) {
        // An empty path means no file is known; nothing is deleted and no failure is added here.
        if (!path.isEmpty()) {
            // SQLite keeps its write-ahead log, shared memory and rollback journal beside the main
            // file under these suffixes. A log or journal left behind would still hold pages of
            // the erased data. A file that is not there is no failure.
            for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                        path + QStringLiteral("-journal")}) {
                if (QFile::exists(file) && !QFile::remove(file))
                    fail(QStringLiteral("Deleting ") + file, QStringLiteral("the file could not be removed"));
            }
        }
    } else {
        fail(QStringLiteral("Deleting the database file"), QStringLiteral("the database could not be closed"));
    }

    if (steps.preferences) {
        try {
            steps.preferences->clear();
        } catch (...) {
            fail(QStringLiteral("Clearing the preferences"), failureText(std::current_exception()));
        }
    }
    co_return failures;
}

// Takes the steps by reference, so the caller has to await the task before it moves them away.
// Gives an empty path when no callback is set.
QCoro::Task<QString> databasePath(const EraseSteps& steps) {
    if (!steps.databaseFile) co_return QString();
    QFuture<QString> naming = steps.databaseFile();
    const QString path = co_await naming;
    co_return path;
}

}  // namespace

// "books.db" becomes "books.db.erasing". An empty path gives an empty name, which the callers read
// as "no marker".
QString eraseMarkerFor(const QString& databaseFile) {
    return databaseFile.isEmpty() ? QString() : databaseFile + QStringLiteral(".erasing");
}

QCoro::Task<QStringList> eraseAllData(EraseSteps steps) {
    QString path;
    QStringList failures;
    try {
        QCoro::Task<QString> naming = databasePath(steps);
        path = co_await std::move(naming);
    } catch (...) {
        failures << QStringLiteral("Finding the database file: ") + failureText(std::current_exception());
    }
    const QString marker = eraseMarkerFor(path);
    // A marker that cannot be written does not stop the erase, but its line in the list means the
    // result is no longer empty.
    if (!marker.isEmpty() && !writeMarker(marker)) {
        qWarning().noquote() << "[EraseAllData] The erase could not be recorded at" << marker;
        failures << QStringLiteral("Recording the erase at ") + marker + QStringLiteral(": the file could not be written");
    }
    // The steps may be moved only now, since databasePath has finished with its reference to them.
    QCoro::Task<QStringList> erasing = runErase(std::move(steps), path);
    failures += co_await std::move(erasing);
    // Only a complete erase is done with; otherwise the next start tries once more.
    if (failures.isEmpty() && !marker.isEmpty()) QFile::remove(marker);
    co_return failures;
}

QCoro::Task<bool> finishInterruptedErase(EraseSteps steps) {
    QString path;
    try {
        QCoro::Task<QString> naming = databasePath(steps);
        path = co_await std::move(naming);
    } catch (...) {
        // Without the path the marker cannot be looked for; one that exists stays for a later
        // start.
        co_return false;
    }
    const QString marker = eraseMarkerFor(path);
    if (marker.isEmpty() || !QFile::exists(marker)) co_return false;
    qWarning().noquote() << "[EraseAllData] An erase was cut short; finishing it";
    QCoro::Task<QStringList> erasing = runErase(std::move(steps), path);
    const QStringList failures = co_await std::move(erasing);
    if (!failures.isEmpty())
        qWarning().noquote() << "[EraseAllData] Left after finishing the erase:" << failures.join(QStringLiteral("; "));
    QFile::remove(marker);
    co_return true;
}

}  // namespace kesto
