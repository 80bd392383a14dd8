/*
 * Creates and tightens owner-only files through POSIX calls, using the path in the file system's
 * local encoding.
 */
#include "core/utils/private_files.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto {

bool createPrivateFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFileMode);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void keepPrivate(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Nothing to take away, so chmod is skipped; a file at 0644 goes on and becomes 0600.
    if ((info.st_mode & 077) == 0) return;
    ::chmod(name.constData(), info.st_mode & 0700);
}

}  // namespace kesto
