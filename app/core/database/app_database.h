// The application's database: "mardel_db.sqlite" in the documents folder, schema version 11.
// Creating it does no I/O; the first job opens the file, creates or upgrades the schema and
// fills the supported banks, and only then runs. One object exists per process (the app
// frame creates it); close() it before deleting or replacing the file.
#pragma once

#include "core/database/database.h"

namespace kesto {

class AppDatabase : public Database {
    Q_OBJECT
public:
    explicit AppDatabase(QObject* parent = nullptr);

    static constexpr int schemaVersion = 11;

private:
    // Version handling of one opening, on the worker, before any other statement.
    void migrate(Connection& c);
    void onCreate(Connection& c);
    void onUpgrade(Connection& c, int from, int to);
    void beforeOpen(Connection& c);
};

}  // namespace kesto
