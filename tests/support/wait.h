// Waiting in tests: spin the event loop until a future or a condition is done, so that
// results delivered on the UI thread (database jobs, watched queries, network) arrive.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QThread>
#include <functional>
#include <stdexcept>

namespace kesto::testing {

// Runs the deletions queued with deleteLater(). Outside a running event loop processEvents()
// leaves them, so pages the router dropped would pile up (and every theme change re-polishes them);
// the program's own loop deletes them at once.
inline void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Processes events until pred() holds; false when timeoutMs passed first.
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        flushDeletions();
        QThread::msleep(1);
    }
    return true;
}

// Waits for the future and returns its result; rethrows the exception it carries.
template <typename T>
T await(QFuture<T> future, int timeoutMs = 10000) {
    if (!waitUntil([&] { return future.isFinished(); }, timeoutMs))
        throw std::runtime_error("timed out waiting for a future");
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();  // rethrows a stored exception
    } else {
        return future.result();  // rethrows a stored exception
    }
}

// Lets queued events run for a while (for "nothing more arrives" checks). What was queued before
// the call is run even when the thread got no time to run before the deadline passed.
inline void settle(int ms = 50) {
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        flushDeletions();
    } while (!deadline.hasExpired());
}

}  // namespace kesto::testing
