#include "core/database/data_file_check.h"

#include "core/database/connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>
#include <unistd.h>

namespace kesto {
namespace {

const QString notificationsTable = QStringLiteral("app_notifications");

quint32 bigEndian(const QByteArray& bytes, int at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

DataFileProblem problemOf(DataFileProblem::Kind kind, const QString& path) {
    DataFileProblem p;
    p.kind = kind;
    p.path = path;
    return p;
}

[[noreturn]] void damaged(const QString& path, const QString& detail) {
    DataFileProblem p = problemOf(DataFileProblem::Kind::Damaged, path);
    p.detail = detail;
    throw DataFileError(p);
}

}  // namespace

std::optional<DataFileProblem> schemaProblem(int version, const QStringList& fileTables, const QStringList& schemaTables,
                                             int schemaVersion, const QStringList& unreadTables) {
    QSet<QString> ours;
    for (const QString& t : schemaTables) ours.insert(t.toLower());
    QStringList present, foreign;
    for (const QString& t : fileTables) {
        if (t.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive)) continue;  // SQLite's own
        present << t.toLower();
        if (!ours.contains(t.toLower())) foreign << t;
    }
    const bool anyOfOurs = foreign.size() < present.size();
    // Without a version every table must be ours; with one, a file of none of ours is not ours
    // either (other programs keep a user_version too).
    if (!present.isEmpty() && (version == 0 ? !foreign.isEmpty() : !anyOfOurs)) {
        DataFileProblem p;
        p.kind = DataFileProblem::Kind::ForeignFile;
        p.tables = foreign.mid(0, 3);
        return p;
    }
    if (version > schemaVersion) {
        DataFileProblem p;
        p.kind = DataFileProblem::Kind::NewerVersion;
        p.version = version;
        return p;
    }
    if (version == 0) return std::nullopt;  // created now: CREATE TABLE IF NOT EXISTS
    QStringList missing;
    for (const QString& t : schemaTables) {
        if (present.contains(t.toLower())) continue;
        if (version < schemaVersion && t == notificationsTable) continue;  // the upgrade adds it
        if (unreadTables.contains(t, Qt::CaseInsensitive)) continue;        // nothing would miss it
        missing << t;
    }
    if (missing.isEmpty()) return std::nullopt;
    DataFileProblem p;
    p.kind = DataFileProblem::Kind::MissingTables;
    p.tables = missing;
    return p;
}

std::optional<QString> truncationProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;  // SQLite read it; nothing to add
    const QByteArray header = file.read(100);
    const qint64 size = file.size();
    if (header.size() < 100) return std::nullopt;
    const quint32 raw = bigEndian(header, 16, 2);
    const qint64 pageSize = raw == 1 ? 65536 : raw;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
    if (size % pageSize != 0) return QStringLiteral("the file does not end on a whole page: it was cut off");
    // The page count at offset 28 holds only when the change counter matches the one at 92.
    const quint32 pages = bigEndian(header, 28, 4);
    if (pages == 0 || bigEndian(header, 24, 4) != bigEndian(header, 92, 4)) return std::nullopt;
    if (size < qint64(pages) * pageSize)
        return QStringLiteral("the file holds %1 of its %2 pages: it was cut off").arg(size / pageSize).arg(pages);
    return std::nullopt;
}

bool hasWriteAheadLog(const QString& path) { return QFileInfo(path + QStringLiteral("-wal")).size() > 0; }

void checkDataFile(Connection& c, const QStringList& schemaTables, int schemaVersion, const QStringList& unreadTables) {
    sqlite3* db = c.handle();
    const char* name = sqlite3_db_filename(db, "main");
    const QString path = name ? QString::fromUtf8(name) : QString();

    // SQLite falls back to reading when the file cannot be written, and says so only at the
    // first save. Its journal goes beside the file, so the folder must take new files too.
    if (sqlite3_db_readonly(db, "main") == 1) throw DataFileError(problemOf(DataFileProblem::Kind::ReadOnly, path));
    if (!path.isEmpty() && ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK | X_OK) != 0)
        throw DataFileError(problemOf(DataFileProblem::Kind::ReadOnlyFolder, path));

    QStringList tables;
    try {
        if (const auto cut = truncationProblem(path)) {
            if (!hasWriteAheadLog(path)) damaged(path, *cut);
            // The pages the header counts may still be in the log (SQLite has read it by now):
            // the file is whole when SQLite reads every page of it.
            QStringList verdict;
            for (const ResultRow& row : c.select(QStringLiteral("PRAGMA quick_check(5)")))
                if (const auto* text = std::get_if<QString>(&row.at(0))) verdict << *text;
            if (verdict != QStringList{QStringLiteral("ok")}) damaged(path, *cut + QStringLiteral("; ") + verdict.join(QStringLiteral("; ")));
        }
        for (const ResultRow& row : c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            if (const auto* text = std::get_if<QString>(&row.at(0))) tables << *text;
        const int version = c.userVersion();
        if (auto problem = schemaProblem(version, tables, schemaTables, schemaVersion, unreadTables)) {
            problem->path = path;
            throw DataFileError(*problem);
        }
        // The first row of every table of ours, read from the table itself (an index would
        // serve a narrower read): a file overwritten in the middle shows here, not at the first
        // save. Only our own names reach the SQL text, never one read from the file.
        for (const QString& t : schemaTables)
            if (tables.contains(t, Qt::CaseInsensitive))
                c.select(QStringLiteral("SELECT * FROM \"%1\" NOT INDEXED LIMIT 1").arg(t));
    } catch (const SqliteError& e) {
        if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB) damaged(path, e.message());
        throw;
    }
}

}  // namespace kesto
