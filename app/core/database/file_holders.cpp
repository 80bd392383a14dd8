/*
 * Finds the other processes that have a file open by comparing the file's device and inode with
 * those of the descriptors listed under /proc. Processes whose descriptors cannot be listed are
 * passed over, so an empty result does not prove that nobody holds the file.
 */
#include "core/database/file_holders.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kesto {

QList<FileHolder> otherProcessesHolding(const QString& path) {
    QList<FileHolder> holders;
#ifdef __linux__
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0) return holders;
    DIR* proc = ::opendir("/proc");
    if (!proc) return holders;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Keeps only names that are a number to the end: "1234" passes, "self" reads as 0, and
        // "12ab" stops at the a.
        if (pid <= 0 || *end != '\0' || pid == self) continue;
        const std::string fdDir = std::string("/proc/") + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) continue;  // another user's process, or gone already
        bool holds = false;
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            struct stat open {};
            // stat follows the descriptor's link to the file itself, so a holder that opened it by
            // another path or a hard link is found too.
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &open) == 0 && open.st_dev == target.st_dev &&
                open.st_ino == target.st_ino) {
                holds = true;
                break;
            }
        }
        ::closedir(fds);
        if (!holds) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // A process that ended meanwhile is still listed, with an empty name.
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        holders.append({pid, name});
    }
    ::closedir(proc);
#else
    Q_UNUSED(path);
#endif
    return holders;
}

}  // namespace kesto
