/*
 * Copies the rows of the program's tables, and the version number, from a backup into a fresh
 * database made from the given CREATE statements. rebuildFromBackup creates the file, attaches the
 * staged backup read-only, checks and copies table after table in one transaction, then closes,
 * flushes and returns the new path. BackupSql runs the statements and turns SQLite failures into
 * the message for the user. Scope guards clean up when a step throws.
 */
#include "core/services/backup_schema.h"

#include "core/database/restore_files.h"
#include "core/database/sqlite_setup.h"
#include "core/utils/app_exception.h"

#include <QDebug>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kesto {
namespace {

const QString damagedBackup = QStringLiteral("Invalid backup file.\nThe database inside it is incomplete or damaged.");

QString notOurs(const QString& why) {
    return QStringLiteral("Invalid backup file.\nThe database inside it is not a Kesto database (%1).").arg(why);
}

// Doubling inner quotes keeps the name a single SQL identifier: a"b becomes "a""b".
QString quotedName(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

class BackupSql {
public:
    explicit BackupSql(sqlite3* db) : m_db(db) {}
    // Every row's first column as text; binds `params` in order.
    QStringList column(const QString& sql, const QStringList& params = {}) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // Only the first statement in the text is prepared and the rest is ignored, so each string
        // must hold just one.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) fail(sql);
        auto finalize = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params[i].toUtf8();
            // SQLite counts parameters from 1. It must take its own copy of the text, because
            // value is gone before the first step.
            sqlite3_bind_text(stmt, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // fail reads the connection's error before the guard finalizes the statement during
        // unwinding.
        if (rc != SQLITE_DONE) fail(sql);
        return rows;
    }
    void run(const QString& sql, const QStringList& params = {}) { column(sql, params); }

private:
    [[noreturn]] void fail(const QString& sql) {
        // The low byte is the primary code: a write error, extended code 778, becomes 10, which is
        // SQLITE_IOERR.
        const int code = sqlite3_extended_errcode(m_db) & 0xff;
        // The disk said no (full, or refusing a write): that is what the user must hear.
        if (code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN) {
            // Zero means the system reported no error, so SQLite's own message is used instead.
            const int error = sqlite3_system_errno(m_db);
            throw AppException(error ? QString::fromLocal8Bit(std::strerror(error)) : QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        qDebug().noquote() << "[BackupService] Backup refused:" << sqlite3_errmsg(m_db) << "in" << sql.left(200);
        throw AppException(damagedBackup);
    }
    sqlite3* m_db;
};

void flushFileToDisk(const QString& path) {
    // fsync flushes the file whichever descriptor wrote it, so a new read-only one will do once
    // SQLite has closed its own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

QString rebuildFromBackup(const QString& staged, const QString& dbPath, const BackupSchema& schema) {
    // Guards run in reverse order: the connection closes, then the fresh file goes, then the
    // staged one, so neither is removed while SQLite has it open.
    auto dropStaged = qScopeGuard([&staged] { QFile::remove(staged); });
    QString freshPath;
    {
        // Qt creates the file to reserve a unique name. The inner scope closes it before SQLite
        // opens it, since on POSIX closing any descriptor of a file drops the process's locks on
        // it.
        QTemporaryFile name(restoreStagingTemplate(dbPath));
        if (!name.open()) throw AppException(name.errorString());
        name.setAutoRemove(false);
        freshPath = name.fileName();
    }
    auto dropFresh = qScopeGuard([&freshPath] { QFile::remove(freshPath); });

    configureSqliteOnce();
    sqlite3* db = nullptr;
    // The file already exists and an empty one is a valid empty database, so no create flag is
    // needed. The URI flag lets the ATTACH below understand mode=ro.
    const int opened = sqlite3_open_v2(QFile::encodeName(freshPath).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    // A failed open usually still hands back a connection, which carries the message and must be
    // closed.
    auto close = qScopeGuard([&db] { sqlite3_close(db); });
    if (opened != SQLITE_OK) throw AppException(QString::fromUtf8(sqlite3_errmsg(db)));
    // The backup's schema is read, never trusted: its triggers, views and defaults may run
    // only SQLite's harmless functions while its rows are read.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    BackupSql sql(db);
    for (const QString& statement : schema.createStatements) sql.run(statement);

    // Read-only: nothing of it is written, not even a journal beside it.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(staged, "/")) + QStringLiteral("?mode=ro");
    // The path is percent-encoded, so a ? or # in a folder name is not taken for the end of the
    // path.
    sql.run(QStringLiteral("ATTACH DATABASE ? AS backup"), {uri});
    const int version = sql.column(QStringLiteral("PRAGMA backup.user_version")).value(0).toInt();

    sql.run(QStringLiteral("BEGIN"));
    for (const QString& table : schema.tables) {
        // Type and SQL come back as one text. An automatic index has a NULL sql, which would make
        // the whole result NULL without coalesce.
        const QStringList kind =
            sql.column(QStringLiteral("SELECT type || ' ' || coalesce(sql, '') FROM backup.sqlite_master WHERE lower(name) = lower(?)"), {table});
        if (kind.isEmpty()) {
            if (schema.optionalTables.contains(table)) continue;
            // A version of 0 gets no such allowance, nor does a backup at the current version. A
            // skipped table stays empty in the fresh file.
            if (version > 0 && version < schema.schemaVersion && table == QLatin1String("app_notifications")) continue;
            throw AppException(notOurs(QStringLiteral("missing: ") + table));
        }
        // Virtual tables are also listed with type table, so only their SQL tells them apart.
        if (!kind.first().startsWith(QLatin1String("table ")) || kind.first().contains(QLatin1String("VIRTUAL TABLE"), Qt::CaseInsensitive))
            throw AppException(notOurs(table + QStringLiteral(" is not a table")));
        const QStringList ours = sql.column(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main')"), {table});
        const QStringList theirs = sql.column(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?, 'backup')"), {table});
        QStringList columns;
        for (const QString& column : ours) {
            if (!theirs.contains(column.toLower())) throw AppException(notOurs(table + QStringLiteral(" lacks ") + column));
            columns << quotedName(column);
        }
        // Only our own names reach the SQL text, never one read from the backup.
        const QString list = columns.join(QStringLiteral(", "));
        // Naming the columns on both sides matches them by name, so a backup that stores them in
        // another order still copies correctly.
        sql.run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1").arg(quotedName(table), list));
    }
    // An integer, never outside text: PRAGMA takes no bound parameters.
    sql.run(QStringLiteral("PRAGMA main.user_version = %1").arg(version));
    sql.run(QStringLiteral("COMMIT"));
    // This must follow the commit, because SQLite will not detach a database that an open
    // transaction is still using.
    sql.run(QStringLiteral("DETACH DATABASE backup"));
    sqlite3_close(db);
    db = nullptr;
    close.dismiss();
    flushFileToDisk(freshPath);
    // From here the fresh file belongs to the caller, who must swap it in or remove it.
    dropFresh.dismiss();
    return freshPath;
}

}  // namespace kesto
