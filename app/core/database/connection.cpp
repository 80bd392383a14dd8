#include "core/database/connection.h"

#include "core/database/query_row.h"
#include "core/database/row_source.h"
#include "core/database/sqlite_setup.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace kesto {

namespace {
std::atomic<int> longWrites = 0;
constexpr int busyStepMs = 2;
}  // namespace

Connection::LongWrite::LongWrite() { ++longWrites; }
Connection::LongWrite::~LongWrite() { --longWrites; }

int Connection::busyWait(void*, int attempts) {
    if (longWrites.load() == 0 && attempts * busyStepMs >= busyTimeoutMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(busyStepMs));
    return 1;
}

void configureSqliteOnce() {
    // Nothing reads SQLite's memory statistics, and keeping them takes a global mutex on
    // every allocation (a big pull makes millions). Only possible before SQLite starts: any
    // allocation through SQLite (sqlite3_mprintf too) starts it.
    static const bool quietAllocations = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(quietAllocations);
}

Connection::Connection(const QString& path, bool readOnly) {
    configureSqliteOnce();
    const QByteArray file = path.toUtf8();
    // The connection is only ever used from the worker thread: no mutex inside SQLite needed.
    const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.constData(), &m_db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(ext, msg + QStringLiteral(" (opening ") + path + QLatin1Char(')'));
    }
    sqlite3_extended_result_codes(m_db, 1);
    // What a file brings (a trigger, a view, a default) runs only SQLite's harmless functions,
    // and no statement may write the schema by hand or corrupt the file on purpose.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Another connection's write (a second reader, a backup being read, another program) makes
    // this one wait a moment instead of failing with "database is locked".
    sqlite3_busy_handler(m_db, &Connection::busyWait, nullptr);
    // SQLite opens the file lazily; touch it now so that an unusable file fails the opening.
    char* error = nullptr;
    if (sqlite3_exec(m_db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, &error) != SQLITE_OK) {
        const int ext = sqlite3_extended_errcode(m_db);
        const QString msg = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(ext, msg + QStringLiteral(" (opening ") + path + QLatin1Char(')'));
    }
    sqlite3_update_hook(m_db, &Connection::updateHook, this);
}

Connection::~Connection() {
    for (sqlite3_stmt* s : std::as_const(m_statements)) sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

void Connection::fail(int rc, const QString& sql, sqlite3_stmt* stmt) {
    Q_UNUSED(rc);
    const QString text = sql.isEmpty() && stmt ? QString::fromUtf8(sqlite3_sql(stmt)) : sql;
    const int code = sqlite3_extended_errcode(m_db);
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // A full disk or a refused write: the system's own reason beside SQLite's words.
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR)
        if (const int error = sqlite3_system_errno(m_db))
            message += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')');
    throw SqliteError(code, message, text);
}

sqlite3_stmt* Connection::prepared(const QString& sql) {
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd()) return *it;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!stmt) throw SqliteError(SQLITE_MISUSE, QStringLiteral("empty statement"), sql);
    m_statements.insert(sql, stmt);
    return stmt;
}

void Connection::bind(sqlite3_stmt* stmt, const SqlParams& params, const QString& sql) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size())
        throw SqliteError(SQLITE_RANGE,
                          QStringLiteral("statement takes %1 parameters, %2 given").arg(expected).arg(params.size()),
                          sql.isEmpty() ? QString::fromUtf8(sqlite3_sql(stmt)) : sql);
    for (int i = 0; i < params.size(); ++i) bindValue(stmt, i + 1, params.at(i), sql);
}

void Connection::bindValue(sqlite3_stmt* stmt, int at, const SqlValue& value, const QString& sql) {
    const auto& v = value.value();
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(v)) {
        rc = sqlite3_bind_null(stmt, at);
    } else if (const auto* s = std::get_if<QString>(&v)) {
        rc = sqlite3_bind_text16(stmt, at, s->utf16(), int(s->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    } else if (const auto* d = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(stmt, at, *d);
    } else if (const auto* n = std::get_if<qint64>(&v)) {
        rc = sqlite3_bind_int64(stmt, at, *n);
    } else if (const auto* b = std::get_if<bool>(&v)) {
        rc = sqlite3_bind_int64(stmt, at, *b ? 1 : 0);
    }
    if (rc != SQLITE_OK) fail(rc, sql, stmt);
}

namespace {
// Leaves a cached statement reusable whatever happened to it.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};
}  // namespace

int Connection::execute(const QString& sql, const SqlParams& params, const QStringList& writes) {
    const int changed = runPrepared(prepared(sql), params, sql);
    for (const QString& t : writes) noteWrite(t);
    return changed;
}

int Connection::execute(sqlite3_stmt* stmt, const SqlParams& params, const QStringList& writes) {
    const int changed = runPrepared(stmt, params, {});
    for (const QString& t : writes) noteWrite(t);
    return changed;
}

int Connection::execute(sqlite3_stmt* stmt, const BorrowedValue* values, int count) {
    // Every parameter is bound on each run, so the bindings need no clearing afterwards.
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset() { sqlite3_reset(stmt); }
    } reset{stmt};
    if (sqlite3_bind_parameter_count(stmt) != count)
        throw SqliteError(SQLITE_RANGE,
                          QStringLiteral("statement takes %1 parameters, %2 given").arg(sqlite3_bind_parameter_count(stmt)).arg(count),
                          QString::fromUtf8(sqlite3_sql(stmt)));
    for (int i = 0; i < count; ++i) {
        const BorrowedValue& v = values[i];
        int rc = SQLITE_OK;
        switch (v.kind) {
        case BorrowedValue::Null: rc = sqlite3_bind_null(stmt, i + 1); break;
        case BorrowedValue::Text: rc = sqlite3_bind_text(stmt, i + 1, v.text ? v.text : "", v.size, SQLITE_STATIC); break;
        case BorrowedValue::Real: rc = sqlite3_bind_double(stmt, i + 1, v.real); break;
        case BorrowedValue::Integer: rc = sqlite3_bind_int64(stmt, i + 1, v.integer); break;
        }
        if (rc != SQLITE_OK) fail(rc, {}, stmt);
    }
    return step(stmt, {});
}

int Connection::runPrepared(sqlite3_stmt* stmt, const SqlParams& params, const QString& sql) {
    ResetOnExit reset{stmt};
    bind(stmt, params, sql);
    return step(stmt, sql);
}

int Connection::step(sqlite3_stmt* stmt, const QString& sql) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(rc, sql, stmt);
    return sqlite3_changes(m_db);
}

int Connection::runWrite(sqlite3_stmt* stmt, const ColumnMap& values) {
    ResetOnExit reset{stmt};
    int at = 0;
    for (const auto& entry : values) bindValue(stmt, ++at, entry.second, {});
    return step(stmt, {});
}

ResultSet Connection::select(const QString& sql, const SqlParams& params) {
    sqlite3_stmt* stmt = prepared(sql);
    ResetOnExit reset{stmt};
    bind(stmt, params, sql);
    const int columns = sqlite3_column_count(stmt);
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i) names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    auto header = std::make_shared<const ResultHeader>(names);
    ResultSet rows;
    // A text equal to the one above it in its column (the company's id on every row, a date or
    // a status running on) is stored once and shared: a long list keeps far fewer strings.
    std::vector<RepeatedText> above(static_cast<size_t>(columns));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QList<StoredValue> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: values.emplace_back(qint64(sqlite3_column_int64(stmt, i))); break;
            case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(stmt, i)); break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                values.emplace_back(above[size_t(i)](QByteArrayView(text, sqlite3_column_bytes(stmt, i))));
                break;
            }
            case SQLITE_BLOB: {
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                values.emplace_back(QByteArray(blob, sqlite3_column_bytes(stmt, i)));
                break;
            }
            default: values.emplace_back(std::monostate{}); break;
            }
        }
        rows.emplace_back(header, std::move(values));
    }
    if (rc != SQLITE_DONE) fail(rc, sql);
    return rows;
}

qsizetype Connection::forEachRow(const QString& sql, const SqlParams& params,
                                 const std::function<void(const QueryRow&)>& onRow) {
    sqlite3_stmt* stmt = prepared(sql);
    ResetOnExit reset{stmt};
    bind(stmt, params, sql);
    const QueryRow row(stmt);
    qsizetype count = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        onRow(row);
        ++count;
    }
    if (rc != SQLITE_DONE) fail(rc, sql);
    return count;
}

void Connection::noteWrite(const QString& table) {
    if (m_depth > 0)
        m_pending.insert(table);
    else
        m_committed.insert(table);
}

void Connection::updateHook(void* self, int, const char*, const char* table, long long) {
    auto* c = static_cast<Connection*>(self);
    if (c->m_lastHookTable == table) return;
    c->m_lastHookTable = table;
    c->noteWrite(QString::fromUtf8(table));
}

void Connection::begin() {
    // A writer takes the write lock at once: a transaction that read first and would write
    // later could not wait for another connection's write (it would fail as busy at once).
    execute(sqlite3_db_readonly(m_db, "main") == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_depth = 1;
    m_lastHookTable.clear();
}

void Connection::commit() {
    execute(QStringLiteral("COMMIT"));
    m_depth = 0;
    m_committed.unite(m_pending);
    m_pending.clear();
    m_lastHookTable.clear();
}

void Connection::rollback() {
    m_depth = 0;
    m_pending.clear();
    m_lastHookTable.clear();
    // A failed COMMIT may already have ended the transaction; then there is nothing to undo.
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QSet<QString> Connection::takeCommittedChanges() {
    m_lastHookTable.clear();
    return std::exchange(m_committed, {});
}

qint64 Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

int Connection::userVersion() {
    const ResultSet rows = select(QStringLiteral("PRAGMA user_version;"));
    if (rows.isEmpty()) return 0;
    const StoredValue v = rows.first().at(0);
    return std::holds_alternative<qint64>(v) ? int(std::get<qint64>(v)) : 0;
}

void Connection::setUserVersion(int version) {
    // An integer, never outside text: PRAGMA takes no bound parameters.
    execute(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

QByteArray Connection::serialize() {
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(m_db, "main", &size, 0);
    if (!data) {
        if (size == 0) return {};
        throw SqliteError(SQLITE_NOMEM, QStringLiteral("could not serialize the database"));
    }
    QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
    sqlite3_free(data);
    return image;
}

void Connection::backupTo(const QString& path) {
    sqlite3* target = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(target, sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw SqliteError(target ? sqlite3_extended_errcode(target) : rc,
                          target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_db, "main");
    if (!backup) throw SqliteError(sqlite3_extended_errcode(target), QString::fromUtf8(sqlite3_errmsg(target)));
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw SqliteError(sqlite3_extended_errcode(target), QString::fromUtf8(sqlite3_errmsg(target)));
}

}  // namespace kesto
