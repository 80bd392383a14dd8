#include "core/utils/heap_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kesto::heapMemory {

namespace {

std::atomic<int> releases{0};
std::atomic<bool> pending{false};
std::atomic<bool> trimming{false};

// A trim walks every free page of the heap: a pooled job, so the UI thread never waits on it.
void releaseInPool() {
    if (trimming.exchange(true)) return;
    QThreadPool::globalInstance()->start([] {
        releaseNow();
        trimming = false;
    });
}

// One timer on the UI thread, restarted by every request.
QTimer* timer() {
    static QPointer<QTimer> t;
    if (!t) {
        t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(quietMs);
        QObject::connect(t, &QTimer::timeout, [] { releaseInPool(); });
    }
    return t;
}

}  // namespace

void configureOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef __GLIBC__
        mallopt(M_ARENA_MAX, 1);
#endif
    });
}

void releaseSoon() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) {
        timer()->start();
        return;
    }
    // A busy worker asks after every burst: one queued restart at a time is enough.
    if (pending.exchange(true)) return;
    QMetaObject::invokeMethod(app, [] {
        pending = false;
        timer()->start();
    }, Qt::QueuedConnection);
}

void releaseNow() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    ++releases;
}

int releaseCount() { return releases; }

bool isReleaseScheduled() { return pending || trimming || releaseDueInMs() >= 0; }

int releaseDueInMs() {
    if (!QCoreApplication::instance()) return -1;
    const QTimer* t = timer();
    return t->isActive() ? t->remainingTime() : -1;
}

}  // namespace kesto::heapMemory
