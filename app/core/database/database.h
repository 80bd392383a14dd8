// The database worker: one thread owns the one SQLite connection and runs jobs in order.
//
//   QFuture<int> n = db.run([](Connection& c) { return c.execute(...); });
//   QFuture<void> t = db.transaction([](Connection& c) { ...several writes, all or nothing... });
//
// A job's exception reaches the future with its own type (SqliteError, IntegrityError, ...).
// The future is fulfilled on the worker; QFutureWatcher, whenFinished (core/state/when_finished.h)
// and co_await resume on the caller's thread. QFuture::then(context, ...) does not: it checks the
// context and posts to it from the worker. Never block the worker on another job: inside a job
// use the Connection& you were given (run() and transaction() refuse calls from the worker).
//
// The file opens lazily: the first job locates and opens it and runs the setup step (schema
// creation or upgrade); jobs queued meanwhile wait behind it. A failure to locate the file or
// of the setup step is remembered and fails every later job; SQLite failing to open the file
// is not remembered, so the next job tries again.
//
// After each job the tables it wrote and committed are announced once each on the owner's
// thread (tablesChanged); watched queries re-run then.
#pragma once

#include "core/database/connection.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kesto {

class Database;

// Keeps a watched query alive; destroying (or reset()) stops it. Move-only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { reset(); }
    void reset();
    bool isActive() const { return bool(m_state); }

private:
    friend class Database;
    struct State;
    explicit Subscription(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    std::shared_ptr<State> m_state;
};

class Database : public QObject {
    Q_OBJECT
public:
    struct Location {
        QString filePath;
        QString temporaryDirectory;  // becomes SQLite's temp directory; empty leaves it alone
        bool readOnly = false;       // opens an existing file for reading only (never creates it)
    };
    // Called on the caller's thread by the first job; an exception is remembered.
    using Locator = std::function<Location()>;
    // Runs on the worker right after the file opened, before any job; an exception is remembered.
    using Setup = std::function<void(Connection&)>;

    Database(Locator locator, Setup setup, QObject* parent = nullptr);
    ~Database() override;

    // Runs job(Connection&) on the worker; the future carries its result or exception.
    template <typename F>
    auto run(F&& job) -> QFuture<std::invoke_result_t<F&, Connection&>>;

    // Like run, inside one transaction: all the job's writes commit together or not at all.
    template <typename F>
    auto transaction(F&& job) -> QFuture<std::invoke_result_t<F&, Connection&>> {
        return run([job = std::forward<F>(job)](Connection& c) mutable { return c.transaction(job); });
    }

    // Runs query(Connection&) now and again after every committed write to one of `tables`,
    // delivering each result to onValue on the receiver's thread. A burst of writes gives one
    // re-run. Ends with the returned Subscription or with the receiver. Nothing is posted to the
    // receiver from the worker, so it may be deleted on its thread at any moment.
    template <typename T>
    Subscription watchQuery(const QStringList& tables, std::function<T(Connection&)> query, QObject* receiver,
                            std::function<void(const T&)> onValue,
                            std::function<void(std::exception_ptr)> onError = {});

    // Runs a Select or Join (core/database/query.h) on the worker.
    template <typename Q>
    auto get(Q query) {
        return run([query = std::move(query)](Connection& c) { return query.get(c); });
    }
    // Watches a Select or Join: the rows now and after every write to one of its tables.
    template <typename Q, typename OnRows>
    Subscription watch(Q query, QObject* receiver, OnRows onRows, std::function<void(std::exception_ptr)> onError = {}) {
        using Rows = decltype(query.get(std::declval<Connection&>()));
        const QStringList tables = query.tables();
        return watchQuery<Rows>(
            tables, [query = std::move(query)](Connection& c) { return query.get(c); }, receiver,
            std::function<void(const Rows&)>(std::move(onRows)), std::move(onError));
    }

    // Closes the connection after the jobs already queued (an opening in progress finishes
    // first). Never opened: nothing is created and the future is finished at once. Every later
    // call fails with DatabaseClosedError.
    QFuture<void> close();
    bool isClosed() const { return m_closed; }
    // Whether a first job has started the opening.
    bool isStarted() const { return m_started; }
    // Runs on the caller's thread when close() starts, before anything else of it: what must
    // end before this connection does (another connection of this process to the file) ends there.
    void setBeforeClose(std::function<void()> hook) { m_beforeClose = std::move(hook); }
    // Runs on the worker as the connection is about to close, after every job queued before
    // the close; a failure is logged and the connection closes all the same. Set it before the
    // first job.
    void setLastJob(std::function<void(Connection&)> job) { m_lastJob = std::move(job); }

    // Tables another connection of this process wrote and committed: announced, and watched
    // queries re-run, as after a job of this one. On the owner's thread.
    void announceWrittenElsewhere(const QSet<QString>& tables) { announce(tables); }

protected:
    // Runs what is queued and ends the worker thread. A subclass whose members jobs use (table
    // objects, the setup step) calls it in its destructor, before those members go.
    void stopWorker();

signals:
    // Tables whose writes were committed by one job, once each, on the owner's thread.
    void tablesChanged(const QSet<QString>& tables);

private:
    using Work = std::function<void(Connection*, std::exception_ptr)>;
    void submit(Work work);
    void startWorker();
    void workerLoop();
    void announce(const QSet<QString>& tables);
    void addWatch(const std::shared_ptr<Subscription::State>& state);
    void removeWatch(Subscription::State* state);
    void runWatch(const std::shared_ptr<Subscription::State>& state);
    void assertNotOnWorker() const;
    friend class Subscription;

    Locator m_locator;
    Setup m_setup;
    std::function<void()> m_beforeClose;
    std::function<void(Connection&)> m_lastJob;

    // Caller side (owner thread).
    bool m_closed = false;
    bool m_started = false;
    std::exception_ptr m_locateFailure;
    QList<std::weak_ptr<Subscription::State>> m_watches;

    // Shared with the worker.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Work> m_queue;
    bool m_stop = false;
    std::thread m_thread;
    std::thread::id m_workerId;

    // Worker side.
    QString m_path;
    bool m_readOnly = false;
    std::unique_ptr<Connection> m_connection;
    std::exception_ptr m_setupFailure;
    bool m_shutDown = false;
};

// What a watched query shares with its worker jobs and its Subscription.
struct Subscription::State {
    QPointer<Database> database;
    QPointer<QObject> receiver;
    QSet<QString> tables;
    // Queues one run of the query; the delivery callback calls finished().
    std::function<void(const std::shared_ptr<State>&)> start;
    bool running = false;
    bool dirty = false;
    bool scheduled = false;
    bool cancelled = false;
};

template <typename F>
auto Database::run(F&& job) -> QFuture<std::invoke_result_t<F&, Connection&>> {
    using R = std::invoke_result_t<F&, Connection&>;
    assertNotOnWorker();
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    submit([promise, job = std::forward<F>(job)](Connection* c, std::exception_ptr failure) mutable {
        if (failure) {
            promise->setException(failure);
        } else {
            try {
                if constexpr (std::is_void_v<R>)
                    job(*c);
                else
                    promise->addResult(job(*c));
            } catch (...) {
                promise->setException(std::current_exception());
            }
        }
        promise->finish();
    });
    return future;
}

template <typename T>
Subscription Database::watchQuery(const QStringList& tables, std::function<T(Connection&)> query, QObject* receiver,
                                  std::function<void(const T&)> onValue, std::function<void(std::exception_ptr)> onError) {
    auto state = std::make_shared<Subscription::State>();
    state->database = this;
    state->receiver = receiver;
    state->tables = QSet<QString>(tables.begin(), tables.end());
    std::weak_ptr<Subscription::State> weak = state;
    state->start = [query = std::move(query), onValue = std::move(onValue), onError = std::move(onError),
                    weak](const std::shared_ptr<Subscription::State>& self) {
        QPointer<QObject> receiver = self->receiver;
        Database* database = self->database.data();
        // The worker never touches the receiver: the owner's thread may delete it at any moment,
        // and a pointer checked on the worker can be gone by the time an event is posted to it.
        // The result goes to this database instead (it outlives its worker: its destructor joins
        // it first), and the receiver is looked at on the owner's thread.
        database->submit([query, onValue, onError, weak, receiver, database](Connection* c, std::exception_ptr failure) {
            std::shared_ptr<T> value;
            if (!failure) {
                try {
                    value = std::make_shared<T>(query(*c));
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            auto deliver = [onValue, onError, weak, value, failure] {
                auto s = weak.lock();
                if (!s || s->cancelled) return;
                if (value)
                    onValue(*value);
                else if (onError)
                    onError(failure);
                s->running = false;
                if (s->dirty && s->database) {
                    s->dirty = false;
                    s->database->runWatch(s);
                }
            };
            QMetaObject::invokeMethod(
                database,
                [receiver, deliver] {
                    if (!receiver) return;
                    if (receiver->thread() == QThread::currentThread())
                        deliver();
                    else
                        QMetaObject::invokeMethod(receiver.data(), deliver, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        });
    };
    addWatch(state);
    runWatch(state);
    return Subscription(state);
}

}  // namespace kesto
