#include "core/database/app_database.h"

#include "core/database/database_path.h"
#include "core/platform/platform.h"

namespace kesto {

namespace {

Database::Location openConnection() {
    return {databaseFilePath(), Platform::directories().temporary()};
}

}  // namespace

AppDatabase::AppDatabase(QObject* parent)
    : Database(&openConnection, [this](Connection& c) { migrate(c); }, parent) {}

void AppDatabase::migrate(Connection& c) {
    const int stored = c.userVersion();
    if (stored == 0)
        onCreate(c);
    else if (stored != schemaVersion)
        onUpgrade(c, stored, schemaVersion);
    beforeOpen(c);
    if (stored != schemaVersion) c.setUserVersion(schemaVersion);
}

void AppDatabase::onCreate(Connection&) {}

void AppDatabase::onUpgrade(Connection&, int, int) {}

void AppDatabase::beforeOpen(Connection&) {}

}  // namespace kesto
