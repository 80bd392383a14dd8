// A second, read-only connection to the data file, with a worker of its own, for the long reads
// that no screen waits for (the push body, the notification pass). With the file in WAL mode
// they run beside the main worker's jobs instead of holding it, so a screen's read never queues
// behind them:
//
//   QFuture<Totals> t = ReadConnection::of(database).read([](Connection& c) { ... });
//
// Each job is one read transaction: it sees the file as last committed when it started, whole,
// whatever the main connection commits meanwhile. A job must not write. The first job switches
// the file to WAL (on the main worker, which also opens and sets up the file first); where that
// is not possible (a file system without shared memory, a read-only file), jobs run on the main
// worker instead, as every job did before.
//
// writeBeside runs one long all-or-nothing write (a large pull) the same way, on a writing
// connection of its own: the main worker's jobs run meanwhile, reads seeing the file as last
// committed and writes waiting for its end (SQLite lets one connection write at a time, so no
// other write joins its transaction). Its tables are announced on the main database once it
// has committed. Without WAL it runs on the main worker as one transaction.
//
// The reader ends before the main connection closes (close() of the main database calls it), so
// the main connection is the last one and leaves the file whole, with no log beside it. A job
// still running then is interrupted at its next statement; jobs not yet started fail with
// DatabaseClosedError.
#pragma once

#include "core/database/database.h"
#include "core/utils/task_future.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>

struct sqlite3;

namespace kesto {

class ReadConnection : public QObject {
    Q_OBJECT
public:
    // The reader of `main`, made on first use (a child of it, on its thread).
    static ReadConnection& of(Database& main);
    ~ReadConnection() override;

    template <typename F>
    auto read(F job) -> QFuture<std::invoke_result_t<F&, Connection&>>;
    template <typename F>
    auto writeBeside(F job) -> QFuture<std::invoke_result_t<F&, Connection&>>;

    // True once jobs run beside the main worker; false while not known yet or where they cannot.
    bool isBeside() const { return m_mode == Mode::Beside; }

private:
    enum class Mode { Unknown, Beside, Main, Closed };
    struct Probe {
        QString path;
        bool wal = false;
    };
    explicit ReadConnection(Database& main);
    // On the main worker: opens the file (through the main queue), switches it to WAL.
    static Probe prepare(Connection& c);
    // The one probe, shared by the reads that wait for it.
    QFuture<Probe> probe();
    void learn(const Probe& probe);
    void shutDown();
    template <typename R, typename F>
    static QCoro::Task<R> afterProbe(QPointer<ReadConnection> self, F job, bool write);
    Database& writer();

    QPointer<Database> m_main;
    std::unique_ptr<Database> m_reader;
    std::unique_ptr<Database> m_writer;  // made on the first writeBeside
    QString m_path;
    Mode m_mode = Mode::Unknown;
    QFuture<Probe> m_probing;
    // Shared with the reader's jobs.
    struct Shared {
        std::atomic<bool> stopping = false;
        std::atomic<sqlite3*> handle = nullptr;  // the reader's connection, once open
        std::atomic<sqlite3*> writerHandle = nullptr;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

// Before the data file is read as a plain file (a backup): moves what the write-ahead log holds
// into the file and empties the log, so the file alone holds everything committed. Waits while a
// reader's job still needs the log. Nothing to do for a file not in WAL mode. On the main
// worker, outside any transaction.
void settleWriteAheadLog(Connection& c);
// The same without waiting: false when a reader's job still needs the log (try again later).
bool trySettleWriteAheadLog(Connection& c);


// No continuation is attached to the probe: one left unrun when the application ends would
// cancel its promise while Qt tears the event queue down, and that hangs the exit.
template <typename R, typename F>
QCoro::Task<R> ReadConnection::afterProbe(QPointer<ReadConnection> self, F job, bool write) {
    if (!self) throw DatabaseClosedError();
    QFuture<Probe> probing = self->probe();
    Probe probe;
    try {
        probe = co_await probing;
    } catch (...) {
        // Not remembered: the next read asks again (an opening SQLite refused is retried).
        if (self && self->m_mode == Mode::Unknown) self->m_probing = QFuture<Probe>();
        throw;
    }
    if (!self) throw DatabaseClosedError();
    self->learn(probe);
    QFuture<R> result = write ? self->writeBeside(std::move(job)) : self->read(std::move(job));
    co_return co_await result;
}

template <typename F>
auto ReadConnection::read(F job) -> QFuture<std::invoke_result_t<F&, Connection&>> {
    using R = std::invoke_result_t<F&, Connection&>;
    switch (m_mode) {
    case Mode::Beside:
        return m_reader->run([shared = m_shared, job = std::move(job)](Connection& c) mutable -> R {
            if (shared->stopping) throw DatabaseClosedError();
            return c.transaction(job);
        });
    case Mode::Main:
    case Mode::Closed:  // the main database refuses it itself once closed
        return m_main ? m_main->run([job = std::move(job)](Connection& c) mutable -> R { return c.transaction(job); })
                      : QtFuture::makeExceptionalFuture<R>(std::make_exception_ptr(DatabaseClosedError()));
    case Mode::Unknown: break;
    }
    return toFuture(afterProbe<R>(QPointer<ReadConnection>(this), std::move(job), false));
}

template <typename F>
auto ReadConnection::writeBeside(F job) -> QFuture<std::invoke_result_t<F&, Connection&>> {
    using R = std::invoke_result_t<F&, Connection&>;
    switch (m_mode) {
    case Mode::Beside:
        return writer().run([shared = m_shared, job = std::move(job)](Connection& c) mutable -> R {
            if (shared->stopping) throw DatabaseClosedError();
            // Held through the commit: a write of the main worker waits for all of it.
            const Connection::LongWrite holding;
            return c.transaction(job);
        });
    case Mode::Main:
    case Mode::Closed:
        return m_main ? m_main->transaction(std::move(job))
                      : QtFuture::makeExceptionalFuture<R>(std::make_exception_ptr(DatabaseClosedError()));
    case Mode::Unknown: break;
    }
    return toFuture(afterProbe<R>(QPointer<ReadConnection>(this), std::move(job), true));
}

}  // namespace kesto
