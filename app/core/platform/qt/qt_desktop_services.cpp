#include "core/platform/qt/qt_desktop_services.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdlib>

namespace kesto {

bool QtUrlLauncher::canOpen(const QUrl& url) const { return url.isValid() && !url.scheme().isEmpty(); }

bool QtUrlLauncher::open(const QUrl& url) { return canOpen(url) && QDesktopServices::openUrl(url); }

bool QtShareSheet::shareFile(const QString& path, const QString&) {
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtShareSheet::shareBytes(const QByteArray& bytes, const QString& fileName, const QString& subject) {
    // Only the base name is used, so a name can never point outside the temporary folder.
    const QString path = QDir(QDir::tempPath()).filePath(QFileInfo(fileName).fileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
    file.close();
    return shareFile(path, subject);
}

void QtClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString QtClipboard::text() const { return QGuiApplication::clipboard()->text(); }

QString QtDirectories::documents() const {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(path);
    return path;
}

QString QtDirectories::temporary() const { return QDir::tempPath(); }

std::optional<QString> QtDirectories::downloads() const {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isWritable()) return std::nullopt;
    return path;
}

void QtProcessExit::exit(int code) {
    QCoreApplication::exit(code);
    std::exit(code);
}

}  // namespace kesto
