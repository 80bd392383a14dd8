// The application's database: "mardel_db.sqlite" in the documents folder, schema version 11.
// Creating it does no I/O; the first job opens the file, creates or upgrades the schema and
// fills the supported banks, and only then runs. One object exists per process (the app
// frame creates it); close() it before deleting or replacing the file.
//
// The 24 table objects (companies(), invoices() ...) come from AppDatabaseBase, generated from
// schema.tables; reads and writes go through run()/transaction() with a Connection&, or through
// get()/watch() with the Select and Join builders of core/database/query.h.
#pragma once

#include "core/database/app_database_g.h"
#include "core/database/batch.h"
#include "core/database/query.h"

namespace kesto {

class AppDatabase : public AppDatabaseBase {
    Q_OBJECT
public:
    explicit AppDatabase(QObject* parent = nullptr);
    ~AppDatabase() override;

    static constexpr int schemaVersion = 11;
    // Fewer stored banks than this refills the list.
    static constexpr int supportedBankCount = 177;

private:
    // Version handling of one opening, on the worker, before any other statement.
    void migrate(Connection& c);
    void onCreate(Connection& c);
    void onUpgrade(Connection& c, int from, int to);
    void beforeOpen(Connection& c);
    void seedBanks(Connection& c);
    void ensureBanksPopulated(Connection& c);
};

}  // namespace kesto
