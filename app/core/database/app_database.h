// The application's database: "mardel_db.sqlite" in the documents folder, schema version 11.
// Creating it does no I/O; the first job takes the data file's lock (one program per file),
// opens the file, checks it (data_file_check.h: a file of a newer version, another program's,
// one missing a table, damaged or read-only fails the opening with a DataFileError and is
// left untouched), creates or upgrades the schema and fills the supported banks, and only
// then runs. One object exists per process (the app frame creates it); close() it before
// deleting or replacing the file. The lock is held until the object goes, past close(), so
// a restore swaps the file in while no other copy of the program can open it.
//
// The 24 table objects (companies(), invoices() ...) come from AppDatabaseBase, generated from
// schema.tables; reads and writes go through run()/transaction() with a Connection&, or through
// get()/watch() with the Select and Join builders of core/database/query.h.
#pragma once

#include "core/database/app_database_g.h"
#include "core/database/batch.h"
#include "core/database/query.h"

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

private:
    Location locate();
    // Version handling of one opening, on the worker, before any other statement.
    void migrate(Connection& c);
    void onCreate(Connection& c);
    void onUpgrade(Connection& c, int from, int to);
    void beforeOpen(Connection& c);
    void seedBanks(Connection& c);
    void ensureBanksPopulated(Connection& c);

    std::shared_ptr<DataFileLock> m_lock;
};

}  // namespace kesto
