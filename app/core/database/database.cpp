/*
 * Runs database jobs one at a time on a worker thread that owns the connection, and re-runs
 * watched queries when their tables change. submit() starts the thread on first use and queues the
 * job; workerLoop() opens the file, runs the job and posts the committed table names to
 * announce(), which leads to runWatch() and so to submit() again. The mutex guards the queue and
 * the stop flag, while the watch list stays on the owner's side and the connection on the
 * worker's. close() queues an empty Work as its marker, and the thread ends once it is told to
 * stop and the queue is empty.
 */
#include "core/database/database.h"
#include "core/database/sqlite_setup.h"
#include "core/utils/heap_memory.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <sqlite3.h>
#include <utility>

namespace kesto {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The watch held until now must end first; a self-move skips this, or it would cancel its
        // own watch.
        reset();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void Subscription::reset() {
    if (!m_state) return;
    // Set even when the database is gone: a delivery already posted checks this flag and then does
    // nothing.
    m_state->cancelled = true;
    if (m_state->database) m_state->database->removeWatch(m_state.get());
    m_state.reset();
}

Database::Database(Locator locator, Setup setup, QObject* parent)
    : QObject(parent), m_locator(std::move(locator)), m_setup(std::move(setup)) {}

Database::~Database() { stopWorker(); }

void Database::stopWorker() {
    // Not joinable when no job ever started the thread or an earlier call joined it, so a
    // subclass's destructor and this class's can both call this.
    if (m_thread.joinable()) {
        {
            // Changing the flag under the mutex keeps the worker from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
}

void Database::assertNotOnWorker() const {
    // A job waiting for another job's future would wait forever, as the one thread that could run
    // it is the one waiting.
    if (std::this_thread::get_id() == m_workerId)
        throw std::logic_error("Database::run called from a database job: use the job's Connection& instead");
}

namespace {
void setSqliteTempDirectory(const QString& dir) {
    if (dir.isEmpty()) return;
    // Process-wide and read by SQLite when it needs a temporary file; set before any opening.
    static QByteArray current;
    const QByteArray wanted = QDir::toNativeSeparators(dir).toUtf8();
    if (current == wanted) return;
    current = wanted;
    configureSqliteOnce();  // the allocation below starts SQLite
    // SQLite's allocator must own this string, hence sqlite3_mprintf; freeing the initial null
    // does nothing.
    sqlite3_free(sqlite3_temp_directory);
    sqlite3_temp_directory = sqlite3_mprintf("%s", wanted.constData());
}
}  // namespace

void Database::startWorker() {
    // Set before the locator runs, so a failure is not retried: later calls skip this method and
    // get m_locateFailure from submit().
    m_started = true;
    try {
        const Location location = m_locator();
        if (location.filePath.isEmpty()) throw DatabaseError(QStringLiteral("DatabaseError: no database file path"));
        setSqliteTempDirectory(location.temporaryDirectory);
        // Written before the thread exists, so the worker can read the path and the mode without
        // the mutex.
        m_path = location.filePath;
        m_readOnly = location.readOnly;
        heapMemory::configureOnce();
        m_thread = std::thread([this] { workerLoop(); });
        m_workerId = m_thread.get_id();
    } catch (...) {
        m_locateFailure = std::current_exception();
    }
}

void Database::submit(Work work) {
    // With no worker to ask, the job's wrapper runs right here with a null connection, and its
    // future has already failed when submit() returns.
    if (m_closed) {
        work(nullptr, std::make_exception_ptr(DatabaseClosedError()));
        return;
    }
    if (!m_started) startWorker();
    if (m_locateFailure) {
        work(nullptr, m_locateFailure);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void Database::workerLoop() {
    bool worked = false;
    for (;;) {
        Work work;
        if (std::exchange(worked, false)) {
            bool idle = false;
            {
                std::lock_guard lock(m_mutex);
                idle = m_queue.empty() && !m_stop;
            }
            // Idle after a burst of jobs: what their reads freed can go back to the system.
            if (idle) heapMemory::releaseSoon();
        }
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stopping does not drop work: with three jobs queued when m_stop is set, all three
            // run before the loop ends.
            if (m_queue.empty()) break;  // stopping, and nothing left to run
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!work) {  // the close marker
            if (m_connection && m_lastJob) {
                try {
                    m_lastJob(*m_connection);
                } catch (const std::exception& e) {
                    qWarning().noquote() << "[Database] Before closing:" << e.what();
                }
            }
            m_connection.reset();
            m_shutDown = true;
            continue;
        }
        // m_shutDown keeps entries behind the close marker from opening the file again; close()'s
        // own promise entry is one of them.
        std::exception_ptr failure = m_shutDown ? std::make_exception_ptr(DatabaseClosedError()) : m_setupFailure;
        if (!failure && !m_connection) {
            try {
                if (!m_readOnly) QDir().mkpath(QFileInfo(m_path).absolutePath());
                auto connection = std::make_unique<Connection>(m_path, m_readOnly);  // not remembered on failure
                // The inner try remembers a setup failure for every later job; an exception from
                // the Connection constructor reaches only the outer one and fails just this job.
                // The connection becomes m_connection only after setup succeeds, so a
                // half-prepared one is destroyed.
                try {
                    if (m_setup) m_setup(*connection);
                    connection->takeCommittedChanges();  // the setup's own writes announce nothing
                    m_connection = std::move(connection);
                } catch (...) {
                    m_setupFailure = failure = std::current_exception();
                }
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        work(failure ? nullptr : m_connection.get(), failure);
        worked = true;
        if (m_connection) {
            // Asked after a failed job too, since it may have committed something before it threw.
            QSet<QString> changed = m_connection->takeCommittedChanges();
            if (!changed.isEmpty())
                QMetaObject::invokeMethod(this, [this, changed] { announce(changed); }, Qt::QueuedConnection);
        }
    }
}

QFuture<void> Database::close() {
    // The hook is taken out before it is called, so a second close() does not run it again.
    if (m_beforeClose) std::exchange(m_beforeClose, {})();
    if (m_closed || !m_started || m_locateFailure) {
        m_closed = true;
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }
    m_closed = true;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    {
        std::lock_guard lock(m_mutex);
        // The marker goes ahead of the promise entry, so the future finishes only after the
        // connection is gone. Both are queued under one lock with m_stop, so the worker cannot end
        // between them.
        m_queue.push_back(Work{});  // closes the connection after everything queued before
        m_queue.push_back([promise](Connection*, std::exception_ptr) { promise->finish(); });
        m_stop = true;
    }
    m_wake.notify_one();
    return future;
}

void Database::announce(const QSet<QString>& tables) {
    emit tablesChanged(tables);
    // Copy first: a delivery may add or end watches.
    const auto watches = m_watches;
    for (const auto& weak : watches) {
        auto s = weak.lock();
        if (!s || s->cancelled || !s->tables.intersects(tables)) continue;
        // A run in progress may have read the old rows, so it is marked for another. Three
        // announcements during one run still give a single re-run, started by the delivery.
        if (s->running) {
            s->dirty = true;
        } else if (!s->scheduled) {
            // Wait for the rest of a burst already queued to this thread, then run once.
            s->scheduled = true;
            QTimer::singleShot(0, this, [this, weak] {
                auto s = weak.lock();
                if (!s || s->cancelled) return;
                // Cleared before the run starts, so a later change can schedule or mark the next
                // one.
                s->scheduled = false;
                runWatch(s);
            });
        }
    }
}

void Database::addWatch(const std::shared_ptr<Subscription::State>& state) {
    m_watches.removeIf([](const std::weak_ptr<Subscription::State>& w) { return w.expired(); });
    m_watches.append(state);
    // The receiver's end cancels the watch even while its Subscription lives on; the weak pointer
    // keeps this connection from prolonging the state.
    if (state->receiver)
        connect(state->receiver, &QObject::destroyed, this, [this, weak = std::weak_ptr(state)] {
            if (auto s = weak.lock()) removeWatch(s.get());
        });
}

void Database::removeWatch(Subscription::State* state) {
    state->cancelled = true;
    m_watches.removeIf([state](const std::weak_ptr<Subscription::State>& w) {
        auto s = w.lock();
        return !s || s.get() == state;
    });
}

void Database::runWatch(const std::shared_ptr<Subscription::State>& state) {
    if (state->cancelled || !state->receiver) return;
    // Stays true until the result is delivered on the receiver's thread, which keeps runs of one
    // watch from overlapping.
    state->running = true;
    state->start(state);
}

}  // namespace kesto
