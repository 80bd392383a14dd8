// The one SQLite connection, used synchronously from jobs on the database worker thread.
// A job receives `Connection&`; repositories that must join a running transaction take it too.
// Never keep a Connection& beyond the job that received it.
#pragma once

#include "core/database/database_errors.h"
#include "core/database/query_row.h"
#include "core/database/result_set.h"
#include "core/database/sql_value.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace kesto {

class Batch;
class ColumnMap;
class Expression;
class RowSource;
class TableDescriptor;

class Connection {
public:
    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr int busyTimeoutMs = 5000;

    // Held around a long all-or-nothing write on a connection of its own (a large pull):
    // meanwhile a write on any connection of this process waits for the lock however long it
    // takes, instead of failing as busy after busyTimeoutMs.
    class LongWrite {
    public:
        LongWrite();
        ~LongWrite();
        LongWrite(const LongWrite&) = delete;
        LongWrite& operator=(const LongWrite&) = delete;
    };

    // Opens (creating if needed) the file; throws SqliteError when SQLite cannot. Read-only,
    // it opens an existing file for reading and never creates one.
    explicit Connection(const QString& path, bool readOnly = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with bound parameters and returns the number of rows it changed.
    // `writes` names tables the statement writes; SQLite's update hook adds the rest, but it
    // cannot see a DELETE without WHERE, so name the table when the SQL is your own.
    int execute(const QString& sql, const SqlParams& params = {}, const QStringList& writes = {});

    // The cached statement for `sql`, for a loop that runs the same SQL many times without
    // looking it up by its text each time. It lives as long as the connection.
    sqlite3_stmt* statement(const QString& sql) { return prepared(sql); }
    // Runs a statement from statement() as execute(sql, ...) does.
    int execute(sqlite3_stmt* stmt, const SqlParams& params, const QStringList& writes = {});
    // The same with values bound without a copy; `count` must be the statement's parameter
    // count. Writes are seen by the update hook only.
    int execute(sqlite3_stmt* stmt, const BorrowedValue* values, int count);

    // Runs one query with bound parameters and returns all its rows.
    ResultSet select(const QString& sql, const SqlParams& params = {});
    // Runs one query and hands each row to `onRow` as it is stepped, collecting nothing.
    // The row must not be kept, and `onRow` must not run SQL on this connection. Returns
    // the number of rows.
    qsizetype forEachRow(const QString& sql, const SqlParams& params, const std::function<void(const QueryRow&)>& onRow);

    // Writes through companions (or row records). Each runs the table's integrity check first
    // and throws IntegrityError before any SQL when it fails.
    void insert(const TableDescriptor& table, const RowSource& row);
    // Leaves an existing row with the same primary key untouched.
    void insertOrIgnore(const TableDescriptor& table, const RowSource& row);
    // Inserts, or on a row with the same id rewrites only the columns the source holds.
    void upsert(const TableDescriptor& table, const RowSource& row);
    // Writes the present fields to the rows `where` selects (every row when empty). A source
    // without present fields runs no SQL. Returns the rows changed.
    int update(const TableDescriptor& table, const RowSource& row, const Expression& where);
    // Deletes the rows `where` selects (every row when empty). Returns the rows deleted.
    int deleteWhere(const TableDescriptor& table, const Expression& where);
    // Runs every statement of the batch in one transaction (joining one already open).
    void runBatch(const Batch& batch);

    // Runs `job(*this)` inside a transaction and returns its result. Nested calls join the
    // transaction already open. An exception rolls back everything and propagates; table
    // changes are announced only after COMMIT succeeded.
    template <typename F>
    auto transaction(F&& job) -> std::invoke_result_t<F&, Connection&>;
    bool inTransaction() const { return m_depth > 0; }

    // Marks a table as written, for watched queries (raw SQL that the update hook misses).
    void noteWrite(const QString& table);

    qint64 lastInsertRowId() const;
    int userVersion();
    void setUserVersion(int version);

    // A consistent image of the whole database file as it stands in this job.
    QByteArray serialize();
    // Copies the database into a new file at `path` through SQLite's backup API.
    void backupTo(const QString& path);

    // Tables written and committed since the last call (the worker announces them).
    QSet<QString> takeCommittedChanges();

    // For the rare need of the raw C API inside a job (benchmarks, backup).
    sqlite3* handle() const { return m_db; }

private:
    sqlite3_stmt* prepared(const QString& sql);
    enum class WriteKind { Insert, InsertOrIgnore, Upsert };
    void write(const TableDescriptor& table, const RowSource& row, WriteKind kind);
    struct WriteKey {
        QString table;
        quint64 columns;
        int kind;
        friend bool operator==(const WriteKey&, const WriteKey&) = default;
        friend size_t qHash(const WriteKey& k, size_t seed = 0) { return qHashMulti(seed, k.table, k.columns, k.kind); }
    };
    void bind(sqlite3_stmt* stmt, const SqlParams& params, const QString& sql);
    int runPrepared(sqlite3_stmt* stmt, const SqlParams& params, const QString& sql);
    void bindValue(sqlite3_stmt* stmt, int at, const SqlValue& value, const QString& sql);
    int step(sqlite3_stmt* stmt, const QString& sql);
    int runWrite(sqlite3_stmt* stmt, const ColumnMap& values);
    // sql may be empty when the statement came from a cache; the statement's own text is used.
    [[noreturn]] void fail(int rc, const QString& sql, sqlite3_stmt* stmt = nullptr);
    void begin();
    void commit();
    void rollback();
    static void updateHook(void* self, int op, const char* database, const char* table, long long rowid);
    static int busyWait(void* self, int attempts);

    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    QHash<WriteKey, sqlite3_stmt*> m_writes;  // inserts by table and present columns
    int m_depth = 0;
    QSet<QString> m_pending;    // written inside the open transaction
    QSet<QString> m_committed;  // written and committed, not yet announced
    QByteArray m_lastHookTable; // skips re-inserting the same name on every row
};

template <typename F>
auto Connection::transaction(F&& job) -> std::invoke_result_t<F&, Connection&> {
    if (m_depth > 0) return job(*this);
    begin();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, Connection&>>) {
            job(*this);
            commit();
        } else {
            auto result = job(*this);
            commit();
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}

}  // namespace kesto
