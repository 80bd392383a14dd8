#include "core/database/data_file_lock.h"

#include "core/database/data_file_problem.h"
#include "core/utils/private_files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace kesto {
namespace {

// Never destroyed: a lock held by another static (the program's own, until it ends) is let go
// during the process's exit, after statics made later than it are gone.
std::mutex& registryMutex() {
    static auto* m = new std::mutex;
    return *m;
}

QHash<QString, std::weak_ptr<DataFileLock>>& registry() {
    static auto* held = new QHash<QString, std::weak_ptr<DataFileLock>>;
    return *held;
}

[[noreturn]] void refuse(DataFileProblem::Kind kind, const QString& dbPath, const QString& detail = {}) {
    DataFileProblem p;
    p.kind = kind;
    p.path = dbPath;
    p.detail = detail;
    throw DataFileError(p);
}

}  // namespace

DataFileLock::~DataFileLock() {
    std::lock_guard guard(registryMutex());
    auto it = registry().find(m_key);
    if (it != registry().end() && it->expired()) registry().erase(it);
    // Let go of the flocks, before another holder in this process may ask again. The last
    // holder goes after the database's connection closed: closing a descriptor of the data
    // file would drop that connection's fcntl locks.
    if (m_dataFd >= 0) ::close(m_dataFd);
    ::close(m_fd);
}

std::shared_ptr<DataFileLock> DataFileLock::acquire(const QString& dbPath) {
    const QString key = QFileInfo(lockPathFor(dbPath)).absoluteFilePath();
    std::lock_guard guard(registryMutex());
    if (auto held = registry().value(key).lock()) return held;

    QDir().mkpath(QFileInfo(key).absolutePath());
    const QByteArray name = QFile::encodeName(key);
    // Read access is enough for flock, and a lock file left read-only still serves.
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, privateFileMode);
    if (fd < 0) {
        const int error = errno;
        const bool folderWritable = ::access(QFile::encodeName(QFileInfo(key).absolutePath()).constData(), W_OK | X_OK) == 0;
        if ((error == EACCES || error == EROFS || error == EPERM) && !folderWritable)
            refuse(DataFileProblem::Kind::ReadOnlyFolder, dbPath);
        refuse(DataFileProblem::Kind::CannotOpen, dbPath, key + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            ::close(fd);
            refuse(DataFileProblem::Kind::AlreadyOpen, dbPath);
        }
        // A file system without flock: the program still runs, only unguarded.
        qWarning().noquote() << "[AppDatabase] The data file cannot be locked:" << QString::fromLocal8Bit(std::strerror(error));
    }
    // A lock file deleted or replaced under a running copy must not let a second one in.
    const QByteArray dataName = QFile::encodeName(QFileInfo(dbPath).absoluteFilePath());
    const int dataFd = ::open(dataName.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, privateFileMode);
    if (dataFd >= 0 && ::flock(dataFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(dataFd);
        ::close(fd);
        refuse(DataFileProblem::Kind::AlreadyOpen, dbPath);
    }
    std::shared_ptr<DataFileLock> lock(new DataFileLock(key, fd, dataFd));
    registry().insert(key, lock);
    return lock;
}

}  // namespace kesto
