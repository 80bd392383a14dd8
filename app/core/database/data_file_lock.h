// One program per data file: a lock file beside it ("<data file>.lock") and the data file
// itself, both held with flock(2) for as long as a process uses the file. The lock file guards
// the name while the data file is missing or swapped by a restore; the data file's own lock
// still holds when someone deletes or replaces the lock file. The kernel lets go of both when
// the process ends, however it ends, so a crash never leaves a stale lock behind. Within one
// process every holder shares the one lock. (flock does not meet SQLite's fcntl locks.)
#pragma once

#include <QString>
#include <memory>

namespace kesto {

class DataFileLock {
public:
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // This process's lock on the data file at `dbPath`: taken now, or shared with whoever in
    // this process took it before; it is let go with the last holder. Creates the file's
    // folder when missing. Throws DataFileError: AlreadyOpen when another process holds it,
    // ReadOnlyFolder when the lock file cannot be made there.
    static std::shared_ptr<DataFileLock> acquire(const QString& dbPath);

    static QString lockPathFor(const QString& dbPath) { return dbPath + QStringLiteral(".lock"); }

private:
    DataFileLock(QString key, int fd, int dataFd) : m_key(std::move(key)), m_fd(fd), m_dataFd(dataFd) {}
    QString m_key;
    int m_fd;
    int m_dataFd;  // -1 when the data file could not be opened (the opening reports why)
};

}  // namespace kesto
