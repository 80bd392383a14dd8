#include "core/database/database_path.h"

#include "core/platform/platform.h"

#include <QDir>

namespace kesto {

QString databaseFilePath() {
    return QDir(Platform::directories().documents()).filePath(QString::fromLatin1(databaseFileName));
}

}  // namespace kesto
