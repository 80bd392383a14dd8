// Runs a callback on a QObject's thread when a future finishes, while that object lives.
//
//   whenFinished(db->run(job), this, [this](QFuture<int> done) { ... resultOf(done) rethrows ... });
//   whenFinished(db->run(job), this, [this](int rows) { ... });   // skipped when the job failed
//   QFuture<QString> text = whenFinished(count, this, [](int n) { return QString::number(n); });
//
// Use it, never future.then(context, f): Qt runs that continuation on the thread that fulfils
// the future (the database worker, a pool job), which checks the context there and posts to it
// while the context's own thread may be deleting it. Here a QFutureWatcher child of the context
// is told under the future's own lock, and a context deleted first is told nothing.
//
// A future finished already runs the callback at once. The returned future carries the
// callback's result or exception, or the source's failure or cancellation where a value
// callback was skipped. When the context goes first it fails with
// AppException(contextGoneMessage) rather than ending cancelled with no result.
#pragma once

#include "core/utils/dropped_promise.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThread>
#include <stdexcept>
#include <type_traits>

namespace kesto {

inline const QString contextGoneMessage = QStringLiteral("What waited for this work has closed.");

namespace whenFinishedDetail {

template <typename T, typename F>
constexpr bool takesFuture = std::is_invocable_v<F&, QFuture<T>>;

template <typename T, typename F>
auto call(F& callback, const QFuture<T>& done) {
    if constexpr (takesFuture<T, F>)
        return callback(done);
    else if constexpr (std::is_void_v<T>)
        return callback();
    else
        return callback(done.result());
}

template <typename T, typename F>
using Result = decltype(call<T>(std::declval<F&>(), std::declval<const QFuture<T>&>()));

template <typename R, typename T, typename F>
void fulfil(QPromise<R>& promise, F& callback, QFuture<T> done) {
    try {
        if constexpr (!takesFuture<T, F>) {
            done.waitForFinished();  // rethrows the source's failure
            bool empty = done.isCanceled();
            if constexpr (!std::is_void_v<T>) empty = done.resultCount() == 0;
            if (empty) {
                promise.future().cancel();
                promise.finish();
                return;
            }
        }
        if constexpr (std::is_void_v<R>)
            call<T>(callback, done);
        else
            promise.addResult(call<T>(callback, done));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

}  // namespace whenFinishedDetail

inline const QString stoppedMessage = QStringLiteral("This work stopped before it finished.");

// The value of a finished future, for a callback that takes the future itself: rethrows the
// job's failure, and fails with AppException(stoppedMessage) where the job ended cancelled with
// no value (a promise let go unfinished), which QFuture::result() would read out of nothing.
template <typename T>
T resultOf(QFuture<T> done) {
    done.waitForFinished();
    if (done.resultCount() == 0) throw AppException(stoppedMessage);
    return done.result();
}

template <typename T, typename F>
auto whenFinished(const QFuture<T>& future, QObject* context, F callback) {
    using R = whenFinishedDetail::Result<T, F>;
    if (!context || context->thread() != QThread::currentThread())
        throw std::logic_error("whenFinished needs a context living on the calling thread");
    auto promise = promiseFailingWhenDropped<R>(contextGoneMessage);
    QFuture<R> result = promise->future();
    if (future.isFinished()) {
        whenFinishedDetail::fulfil(*promise, callback, future);
        return result;
    }
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, promise, callback = std::move(callback)]() mutable {
                         watcher->deleteLater();
                         whenFinishedDetail::fulfil(*promise, callback, watcher->future());
                     });
    watcher->setFuture(future);
    return result;
}

}  // namespace kesto
