#include "core/database/app_database.h"

#include "core/database/data_file_check.h"
#include "core/database/data_file_lock.h"
#include "core/database/database_errors.h"
#include "core/database/database_path.h"
#include "core/database/own_indexes.h"
#include "core/database/read_connection.h"
#include "core/database/restore_files.h"
#include "core/database/supported_banks_seed.h"
#include "core/platform/platform.h"
#include "core/state/when_finished.h"
#include "core/utils/private_files.h"

#include <QDebug>
#include <sqlite3.h>

namespace kesto {

AppDatabase::AppDatabase(QObject* parent)
    : AppDatabaseBase([this] { return locate(); }, [this](Connection& c) { migrate(c); }, parent),
      m_quiet(new QTimer(this)) {
    // Whenever the program is not running, the data file alone holds every commit: the log is
    // emptied into it as the connection closes (the background reader has ended by then) and
    // after every quiet spell.
    setLastJob([](Connection& c) { settleWriteAheadLog(c); });
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(quietSpellMs);
    connect(m_quiet, &QTimer::timeout, this, &AppDatabase::settleLogSoon);
    connect(this, &Database::tablesChanged, m_quiet, qOverload<>(&QTimer::start));
}

// The setup step calls into this object: the worker must end while it is whole.
AppDatabase::~AppDatabase() { stopWorker(); }

QStringList AppDatabase::unreadTables() { return {QStringLiteral("attachments"), QStringLiteral("audit_logs")}; }

void AppDatabase::settleLogSoon() {
    if (!isStarted() || isClosed()) return;
    m_quiet->stop();
    QFuture<bool> settled = run([](Connection& c) { return trySettleWriteAheadLog(c); });
    whenFinished(settled, this, [this](QFuture<bool> done) {
        try {
            if (!resultOf(done)) m_quiet->start();  // a background read still needs the log
        } catch (const std::exception& e) {
            qDebug().noquote() << "[AppDatabase] The write-ahead log was not moved into the data file:" << e.what();
        }
    });
}

bool AppDatabase::accepts(const QString& path) const {
    try {
        Connection c(path);
        checkDataFile(c, tableNames(), schemaVersion, unreadTables());
        return true;
    } catch (const DataFileError& e) {
        using Kind = DataFileProblem::Kind;
        const Kind kind = e.problem().kind;
        // Refused for what it holds; a file the system keeps from us is reported by the opening.
        return kind == Kind::ReadOnly || kind == Kind::ReadOnlyFolder || kind == Kind::AlreadyOpen || kind == Kind::CannotOpen;
    } catch (const SqliteError& e) {
        return e.code() != SQLITE_CORRUPT && e.code() != SQLITE_NOTADB;
    } catch (...) {
        return true;
    }
}

QStringList AppDatabase::createTableStatements() const {
    QStringList statements;
    for (const TableDescriptor* table : allSchemaEntities()) statements << table->createTableStatement();
    return statements;
}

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
    settleRestoreFiles(path, [this](const QString& restored) { return accepts(restored); });
    // SQLite would create it readable by every user; made here first, it keeps this mode.
    createPrivateFile(path);
    return {path, Platform::directories().temporary()};
}

void AppDatabase::migrate(Connection& c) {
    // Nothing is written to a file that fails a check, not even the version.
    checkDataFile(c, tableNames(), schemaVersion, unreadTables());
    const char* file = sqlite3_db_filename(c.handle(), "main");
    const QString path = file ? QString::fromUtf8(file) : QString();
    if (!path.isEmpty()) keepPrivate(path);
    // A stored 0 means the file never had a version: it is new.
    const int stored = c.userVersion();
    if (stored == 0)
        onCreate(c);
    else if (stored != schemaVersion)
        onUpgrade(c, stored, schemaVersion);
    beforeOpen(c);
    if (stored != schemaVersion) c.setUserVersion(schemaVersion);
    // A close cut short left the newest commits in the log: the file takes them now. The books
    // are whole either way, so a failure here only waits for the next quiet spell.
    try {
        trySettleWriteAheadLog(c);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[AppDatabase] The write-ahead log was not moved into the data file:" << e.what();
    }
    if (!path.isEmpty()) forgetReplacedFile(path);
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
