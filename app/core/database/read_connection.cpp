/*
 * Runs long reads and writes on connections beside the main one, and settles the write-ahead log
 * before the file is copied. The first job waits for a probe on the main worker, whose result
 * fixes the mode: with WAL a reader is made at once and a writer on first need, otherwise jobs go
 * to the main database. Closing the main database shuts both down first. The handles and the stop
 * flag live in a shared block, because the workers use them as well as the owner's thread.
 */
#include "core/database/read_connection.h"

#include <QDebug>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace kesto {

namespace {

QString journalMode(Connection& c, const QString& sql) {
    const ResultSet rows = c.select(sql);
    if (rows.isEmpty()) return {};
    const auto* text = std::get_if<QString>(&rows.at(0).at(0));
    // A value that is not text counts as no mode, which callers treat as not WAL.
    return text ? text->toLower() : QString();
}

}  // namespace

ReadConnection& ReadConnection::of(Database& main) {
    if (auto* existing = main.findChild<ReadConnection*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
    return *new ReadConnection(main);
}

ReadConnection::ReadConnection(Database& main) : QObject(&main), m_main(&main) {
    // The main database keeps this hook and may call it after this object is gone, hence the
    // guarded pointer.
    main.setBeforeClose([self = QPointer<ReadConnection>(this)] {
        if (self) self->shutDown();
    });
}

ReadConnection::~ReadConnection() { shutDown(); }

ReadConnection::Probe ReadConnection::prepare(Connection& c) {
    Probe probe;
    const char* file = sqlite3_db_filename(c.handle(), "main");
    probe.path = file ? QString::fromUtf8(file) : QString();
    if (probe.path.isEmpty()) return probe;  // a database in memory has no second connection
    try {
        QString mode = journalMode(c, QStringLiteral("PRAGMA journal_mode"));
        if (mode != QLatin1String("wal")) mode = journalMode(c, QStringLiteral("PRAGMA journal_mode = WAL"));
        probe.wal = mode == QLatin1String("wal");
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Database] Background reads share the main connection:" << e.what();
    }
    return probe;
}

QFuture<ReadConnection::Probe> ReadConnection::probe() {
    // Reads that arrive before the first answer share one probe. After a failure afterProbe clears
    // it, so that the next read starts a new one.
    if (!m_probing.isValid()) m_probing = m_main->run(&ReadConnection::prepare);
    return m_probing;
}

void ReadConnection::learn(const Probe& probe) {
    // Each read that waited for the probe calls this, and the first one decides. A shutdown during
    // the wait has set Closed, which must stay, or a reader would be opened after the close.
    if (m_mode != Mode::Unknown) return;
    if (!probe.wal) {
        m_mode = Mode::Main;
        return;
    }
    m_path = probe.path;
    const Database::Location where{probe.path, {}, true};
    // The setup runs on the reader's worker, so it captures the shared block and not this object.
    auto shared = m_shared;
    m_reader = std::make_unique<Database>([where] { return where; }, [shared](Connection& c) {
        // A reader meets a lock only while the log is being reset or recovered: a moment.
        sqlite3_busy_timeout(c.handle(), 5000);
        shared->handle.store(c.handle());
    });
    m_mode = Mode::Beside;
}

// Needs the path that learn() stores, so it is called only in Beside mode.
Database& ReadConnection::writer() {
    if (m_writer) return *m_writer;
    const Database::Location where{m_path, {}, false};
    auto shared = m_shared;
    m_writer = std::make_unique<Database>([where] { return where; },
                                          [shared](Connection& c) { shared->writerHandle.store(c.handle()); });
    // The writer's tables are the main database's: its watchers re-run once a write committed.
    connect(m_writer.get(), &Database::tablesChanged, this, [main = m_main](const QSet<QString>& tables) {
        if (main) main->announceWrittenElsewhere(tables);
    });
    return *m_writer;
}

void ReadConnection::shutDown() {
    // The order matters: Closed sends new jobs to the main database, the flag makes queued ones
    // throw when their turn comes, and only then are running statements interrupted. Interrupting
    // first would let the next queued job start its work.
    m_mode = Mode::Closed;
    m_shared->stopping = true;
    // A connection closes only on its worker, after the close below is queued: it is open
    // while it is interrupted (a write interrupted rolls back whole).
    if (sqlite3* handle = m_shared->writerHandle.load()) sqlite3_interrupt(handle);
    if (sqlite3* handle = m_shared->handle.load()) sqlite3_interrupt(handle);
    for (std::unique_ptr<Database>* other : {&m_writer, &m_reader}) {
        if (!*other) continue;
        QFuture<void> closed = (*other)->close();
        // Blocks until the worker has closed its connection, so that the main connection is the
        // last one on the file.
        closed.waitForFinished();
        other->reset();
    }
}

void settleWriteAheadLog(Connection& c) {
    if (journalMode(c, QStringLiteral("PRAGMA journal_mode")) != QLatin1String("wal")) return;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc = sqlite3_wal_checkpoint_v2(c.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        // A reader's job still needs frames of the log: it ends within moments.
        if (rc != SQLITE_BUSY || waited.elapsed() > 30000)
            throw SqliteError(sqlite3_extended_errcode(c.handle()), QString::fromUtf8(sqlite3_errmsg(c.handle())),
                              QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool trySettleWriteAheadLog(Connection& c) {
    if (journalMode(c, QStringLiteral("PRAGMA journal_mode")) != QLatin1String("wal")) return true;
    sqlite3* db = c.handle();
    // With no timeout a busy log is reported at once, where the usual one would hold up the main
    // worker.
    sqlite3_busy_timeout(db, 0);
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Code and message are read before the timeout is put back, since later calls on the
    // connection may replace them.
    const int ext = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_busy_timeout(db, Connection::busyTimeoutMs);
    if (rc == SQLITE_OK) return true;
    // Busy is an ordinary answer here, and the caller tries again later; other failures throw.
    if (rc == SQLITE_BUSY) return false;
    throw SqliteError(ext, message, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

}  // namespace kesto
