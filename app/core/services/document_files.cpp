/*
 * Saving looks the folder up on each call and returns the full path that opening then needs;
 * nothing is remembered in between.
 */
#include "core/services/document_files.h"

#include "core/platform/platform.h"
#include "core/services/document_paint.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace kesto {

QString documentFolder() {
    std::optional<QString> downloads;
    try {
        downloads = Platform::directories().downloads();
    } catch (...) {
        downloads.reset();  // a lookup that fails is no Downloads folder
    }
    if (downloads && !downloads->isEmpty()) return *downloads;
    // This lookup is outside the try, so its failure reaches the caller.
    return Platform::directories().documents();
}

QString saveDocument(const QString& fileName, const QByteArray& bytes) {
    // Dropping the directory part keeps the file directly in the chosen folder: "a/b.pdf" is saved
    // as "b.pdf".
    const QString path = QDir(documentFolder()).filePath(QFileInfo(fileName).fileName());
    docpaint::writeFile(path, bytes);
    return path;
}

void openDocument(const QString& path, const QString& subject) {
    if (!Platform::shareSheet().shareFile(path, subject))
        qInfo().noquote() << "[Documents] No application opened" << QFileInfo(path).fileName();
}

}  // namespace kesto
