/*
 * Implements the desktop services with Qt, and with POSIX calls where folder ownership and mode
 * matter. documents() and temporary() create their folder when it is missing, while downloads()
 * only reports one that is already there. temporary() repeats the checks of ensurePrivateFolder()
 * on each call, so each call can throw.
 */
#include "core/platform/qt/qt_desktop_services.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto {

bool QtUrlLauncher::canOpen(const QUrl& url) const { return url.isValid() && !url.scheme().isEmpty(); }

bool QtUrlLauncher::open(const QUrl& url) { return canOpen(url) && QDesktopServices::openUrl(url); }

bool QtShareSheet::shareFile(const QString& path, const QString&) {
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString QtClipboard::text() const { return QGuiApplication::clipboard()->text(); }

QString QtDirectories::documents() const {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(path);
    return path;
}

QString ensurePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Makes only the parents. The folder itself is left to mkdir(), which gives it mode 0700 from
    // the start, with no moment of wider access. A name that already exists passes that step and
    // is judged by the lstat() check.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Cannot create the folder " + path.toStdString() + ": " + std::strerror(errno));
    // lstat, not stat: a link planted under the name is refused, never followed.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw std::runtime_error("The folder " + path.toStdString() + " is not a folder of this user's own");
    // An existing folder with mode 0755 differs from 0700 and is narrowed; one that is already
    // 0700 needs no call. The mask keeps the permission and special bits and drops the file type.
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw std::runtime_error("Cannot make the folder " + path.toStdString() + " private: " + std::strerror(errno));
    return path;
}

// The program's own folder, not the shared one: there another user could guess the names of
// documents being shared, or plant a link under them.
QString QtDirectories::temporary() const {
    return ensurePrivateFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp"));
}

std::optional<QString> QtDirectories::downloads() const {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isWritable()) return std::nullopt;
    return path;
}

void QtProcessExit::exit(int code) {
    // Asks the event loop to end, then ends the process at once. std::exit() does not return and
    // does not unwind the stack, so destructors of the callers' local objects do not run.
    QCoreApplication::exit(code);
    std::exit(code);
}

}  // namespace kesto
