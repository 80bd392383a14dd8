#include "core/database/app_database.h"

#include "core/database/data_file_check.h"
#include "core/database/data_file_lock.h"
#include "core/database/database_errors.h"
#include "core/database/database_path.h"
#include "core/database/own_indexes.h"
#include "core/database/restore_files.h"
#include "core/database/supported_banks_seed.h"
#include "core/platform/platform.h"
#include "core/utils/private_files.h"

#include <sqlite3.h>

namespace kesto {

AppDatabase::AppDatabase(QObject* parent)
    : AppDatabaseBase([this] { return locate(); }, [this](Connection& c) { migrate(c); }, parent) {}

// The setup step calls into this object: the worker must end while it is whole.
AppDatabase::~AppDatabase() { stopWorker(); }

QStringList AppDatabase::tableNames() const {
    QStringList names;
    for (const TableDescriptor* table : allSchemaEntities()) names << table->entityName();
    return names;
}

Database::Location AppDatabase::locate() {
    const QString path = databaseFilePath();
    if (path.isEmpty()) throw DatabaseError(QString::fromLatin1(noDocumentsFolderMessage));
    // Before anything touches the files: a restore's leftovers are settled under the lock too.
    m_lock = DataFileLock::acquire(path);
    settleRestoreFiles(path);
    // SQLite would create it readable by every user; made here first, it keeps this mode.
    createPrivateFile(path);
    return {path, Platform::directories().temporary()};
}

void AppDatabase::migrate(Connection& c) {
    // Nothing is written to a file that fails a check, not even the version.
    checkDataFile(c, tableNames(), schemaVersion);
    if (const char* file = sqlite3_db_filename(c.handle(), "main")) keepPrivate(QString::fromUtf8(file));
    // A stored 0 means the file never had a version: it is new.
    const int stored = c.userVersion();
    if (stored == 0)
        onCreate(c);
    else if (stored != schemaVersion)
        onUpgrade(c, stored, schemaVersion);
    beforeOpen(c);
    if (stored != schemaVersion) c.setUserVersion(schemaVersion);
}

void AppDatabase::onCreate(Connection& c) {
    // One statement each, outside any transaction; IF NOT EXISTS makes a rerun harmless.
    for (const TableDescriptor* table : allSchemaEntities()) c.execute(table->createTableStatement());
    seedBanks(c);
}

void AppDatabase::onUpgrade(Connection& c, int from, int) {
    // Version 11 added the notifications table. (A newer file never gets here: it is refused.)
    if (from < schemaVersion) c.execute(appNotifications().createTableStatement());
}

void AppDatabase::beforeOpen(Connection& c) {
    ensureBanksPopulated(c);
    createOwnIndexes(c);
}

void AppDatabase::seedBanks(Connection& c) { ensureBanksPopulated(c); }

void AppDatabase::ensureBanksPopulated(Connection& c) {
    const auto& banks = supportedBanks();
    if (Select(banks).count(c) >= supportedBankCount) return;
    Batch batch;
    for (const SupportedBankSeed& seed : loadSupportedBankSeeds()) {
        batch.insertOrIgnore(banks, SupportedBanksCompanion::insert({
                                        .id = seed.name,
                                        .name = seed.name,
                                        .country = seed.country,
                                        .logoUrl = seed.logoUrl,
                                        .swiftCode = std::optional<QString>(seed.swiftCode),
                                        .bankType = std::optional<QString>(seed.bankType),
                                        .website = std::optional<QString>(seed.website),
                                    }));
    }
    c.runBatch(batch);
}

}  // namespace kesto
