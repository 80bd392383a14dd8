#include "core/database/database_path.h"

#include "core/platform/platform.h"

#include <QDir>

namespace kesto {

QString databaseFilePath() {
    const QString documents = Platform::directories().documents();
    // An empty or relative folder would put the file wherever the program was started.
    if (documents.isEmpty() || QDir::isRelativePath(documents)) return {};
    return QDir(documents).filePath(QString::fromLatin1(databaseFileName));
}

}  // namespace kesto
