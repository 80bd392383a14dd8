// The application's database: "mardel_db.sqlite" in the documents folder, schema version 11.
// Creating it does no I/O; the first job takes the data file's lock (one program per file),
// opens the file, checks it (data_file_check.h: a file of a newer version, another program's,
// one missing a table, damaged or read-only fails the opening with a DataFileError and is
// left untouched), creates or upgrades the schema and fills the supported banks, and only
// then runs. One object exists per process (the app frame creates it); close() it before
// deleting or replacing the file. The lock is held until the object goes, past close(), so
// a restore swaps the file in while no other copy of the program can open it.
//
// The file may be in WAL mode (the background reads and the export need it). Whenever the
// program is not running the data file alone still holds every commit: the log is moved into
// it after a quiet spell, when the program goes to the background (the app frame asks), and
// as the connection closes; a start after a crash does it first thing.
//
// The 24 table objects (companies(), invoices() ...) come from AppDatabaseBase, generated from
// schema.tables; reads and writes go through run()/transaction() with a Connection&, or through
// get()/watch() with the Select and Join builders of core/database/query.h.
#pragma once

#include "core/database/app_database_g.h"
#include "core/database/batch.h"
#include "core/database/query.h"

#include <QTimer>
#include <memory>

namespace kesto {

class DataFileLock;

class AppDatabase : public AppDatabaseBase {
    Q_OBJECT
public:
    explicit AppDatabase(QObject* parent = nullptr);
    ~AppDatabase() override;

    static constexpr int schemaVersion = 11;
    // Fewer stored banks than this refills the list.
    static constexpr int supportedBankCount = 177;

    // The SQL names of the schema's tables, in creation order.
    QStringList tableNames() const;
    // Their CREATE TABLE statements, in the same order: the create step's own.
    QStringList createTableStatements() const;
    // Tables of the schema that nothing reads or writes: a file may lack them.
    static QStringList unreadTables();

    // After this long without a write, the write-ahead log is moved into the data file.
    static constexpr int quietSpellMs = 2000;
    // Moves what the write-ahead log holds into the data file and empties the log, so that
    // the file alone holds every commit; tried again after a quiet spell while a background
    // read still needs the log. Does nothing before the file is open.
    void settleLogSoon();

private:
    Location locate();
    // Whether a start takes the file at `path` (a restored one): its checks pass.
    bool accepts(const QString& path) const;
    // Version handling of one opening, on the worker, before any other statement.
    void migrate(Connection& c);
    void onCreate(Connection& c);
    void onUpgrade(Connection& c, int from, int to);
    void beforeOpen(Connection& c);
    void seedBanks(Connection& c);
    void ensureBanksPopulated(Connection& c);

    std::shared_ptr<DataFileLock> m_lock;
    QTimer* m_quiet = nullptr;
};

}  // namespace kesto
