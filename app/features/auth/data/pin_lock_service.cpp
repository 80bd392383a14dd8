#include "features/auth/data/pin_lock_service.h"

#include "core/platform/platform.h"
#include "core/utils/app_exception.h"
#include "core/utils/task_future.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace kesto {
namespace {

qint64 clockNowMs() { return Platform::clock().now().toMSecsSinceEpoch(); }
qint64 monotonicMs() { return Platform::clock().monotonicMs(); }

struct FailureRecord {
    int failedAttempts = 0;
    qint64 lockedUntilMs = 0;
    QString lockedUntilText;
    bool present = false;
};

// The end of the running wait on the monotonic clock, for the stored wall-clock deadline it
// was taken from. The stored deadline survives a restart; this one cannot be moved by
// setting the clock, so it decides while the process runs.
struct MonotonicDeadline {
    QString lockedUntilText;
    qint64 endMs = 0;
};

std::mutex g_mutex;
QHash<const SecureStore*, MonotonicDeadline> g_deadlines;
// The check in progress per store; the next one waits for it, so no failure is lost.
QHash<const SecureStore*, QFuture<PinCheckResult>> g_checks;

std::optional<qint64> knownEnd(const SecureStore* store, const QString& lockedUntilText) {
    std::lock_guard lock(g_mutex);
    const auto found = g_deadlines.constFind(store);
    if (found == g_deadlines.constEnd() || found->lockedUntilText != lockedUntilText) return std::nullopt;
    return found->endMs;
}

void rememberEnd(const SecureStore* store, const QString& lockedUntilText, qint64 endMs) {
    std::lock_guard lock(g_mutex);
    g_deadlines.insert(store, {lockedUntilText, endMs});
}

QCoro::Task<FailureRecord> readRecord(SecureStore* store) {
    FailureRecord record;
    QFuture<std::optional<QString>> readingCount = store->read(PinLockService::failedAttemptsKey);
    const std::optional<QString> count = co_await readingCount;
    QFuture<std::optional<QString>> readingUntil = store->read(PinLockService::lockedUntilKey);
    const std::optional<QString> until = co_await readingUntil;
    record.present = count.has_value() || until.has_value();
    if (count) record.failedAttempts = std::max(0, count->toInt());
    if (until) {
        record.lockedUntilMs = until->toLongLong();
        record.lockedUntilText = *until;
    }
    co_return record;
}

QCoro::Task<> clearRecord(SecureStore* store) {
    QFuture<void> removingCount = store->remove(PinLockService::failedAttemptsKey);
    co_await removingCount;
    QFuture<void> removingUntil = store->remove(PinLockService::lockedUntilKey);
    co_await removingUntil;
}

// Starts a wait of `waitMs` from now on both clocks.
QCoro::Task<> startWait(SecureStore* store, qint64 waitMs) {
    const QString until = QString::number(clockNowMs() + waitMs);
    const qint64 end = monotonicMs() + waitMs;
    QFuture<void> writing = store->write(PinLockService::lockedUntilKey, until);
    co_await writing;
    rememberEnd(store, until, end);
}

// Time left of the wait. While the process runs the monotonic clock measures it, so moving
// the wall clock either way changes nothing, and the stored deadline is brought in line for a
// restart. Without a monotonic end (after a restart) the stored deadline counts; one reaching
// further than the wait's own length means the clock was set back, and the wait then ends
// one full wait from now instead of locking the user out for good.
QCoro::Task<qint64> remaining(SecureStore* store, const FailureRecord& record) {
    if (record.lockedUntilText.isEmpty()) co_return 0;
    const qint64 now = clockNowMs();
    const qint64 longest = PinLockService::waitAfter(record.failedAttempts);
    if (const std::optional<qint64> end = knownEnd(store, record.lockedUntilText)) {
        const qint64 left = std::min(*end - monotonicMs(), longest);
        if (left <= 0) co_return 0;
        if (std::abs(record.lockedUntilMs - (now + left)) > 1000) {
            QCoro::Task<> restarting = startWait(store, left);
            co_await std::move(restarting);
        }
        co_return left;
    }
    qint64 left = record.lockedUntilMs - now;
    if (left <= 0) co_return 0;
    if (left > longest) {
        left = longest;
        QCoro::Task<> restarting = startWait(store, left);
        co_await std::move(restarting);
    } else {
        rememberEnd(store, record.lockedUntilText, monotonicMs() + left);
    }
    co_return left;
}

QCoro::Task<PinCheckResult> checkPin(SecureStore* store, QString pin, int iterations) {
    QCoro::Task<FailureRecord> reading = readRecord(store);
    const FailureRecord record = co_await std::move(reading);
    QCoro::Task<qint64> measuring = remaining(store, record);
    const qint64 wait = co_await std::move(measuring);
    if (wait > 0) co_return PinCheckResult{PinCheckResult::Outcome::LockedOut, wait};

    QFuture<std::optional<QString>> readingPin = store->read(PinLockService::pinKey);
    const std::optional<QString> stored = co_await readingPin;
    if (!stored) co_return PinCheckResult{PinCheckResult::Outcome::Rejected, 0};
    const QString storedText = *stored;
    // Every awaited future, task and closure is a named local: GCC 12 may destroy a temporary
    // inside a co_await expression twice.
    QFuture<bool> matching = QtConcurrent::run([pin, storedText] { return PinVerifier::matches(pin, storedText); });
    const bool match = co_await matching;
    if (match) {
        if (record.present) {
            QCoro::Task<> clearing = clearRecord(store);
            co_await std::move(clearing);
        }
        if (!PinVerifier::isVerifier(storedText)) {
            // A PIN kept as itself by an older build is replaced by its verifier.
            QFuture<QString> deriving = QtConcurrent::run([pin, iterations] { return PinVerifier::create(pin, iterations); });
            const QString verifier = co_await deriving;
            QFuture<void> writing = store->write(PinLockService::pinKey, verifier);
            co_await writing;
        }
        co_return PinCheckResult{PinCheckResult::Outcome::Accepted, 0};
    }
    const int failures = record.failedAttempts + 1;
    const QString count = QString::number(failures);
    QFuture<void> counting = store->write(PinLockService::failedAttemptsKey, count);
    co_await counting;
    const qint64 nextWait = PinLockService::waitAfter(failures);
    if (nextWait > 0) {
        QCoro::Task<> waiting = startWait(store, nextWait);
        co_await std::move(waiting);
    }
    co_return PinCheckResult{PinCheckResult::Outcome::Rejected, nextWait};
}

// Each check reads the failure count and writes it back one higher: overlapping checks would
// count once, so a check starts only after the one before it ended.
QCoro::Task<PinCheckResult> checkAfter(QFuture<PinCheckResult> previous, SecureStore* store, QString pin,
                                       int iterations) {
    if (previous.isValid() && !previous.isFinished()) {
        try {
            co_await previous;
        } catch (...) {
        }
    }
    QCoro::Task<PinCheckResult> checking = checkPin(store, pin, iterations);
    const PinCheckResult result = co_await std::move(checking);
    co_return result;
}

QCoro::Task<> storePin(SecureStore* store, QString pin, int iterations) {
    if (!PinVerifier::isValidPin(pin)) throw AppException(QStringLiteral("The PIN must be four digits."));
    QFuture<QString> deriving = QtConcurrent::run([pin, iterations] { return PinVerifier::create(pin, iterations); });
    const QString verifier = co_await deriving;
    QFuture<void> writing = store->write(PinLockService::pinKey, verifier);
    co_await writing;
    QCoro::Task<> clearing = clearRecord(store);
    co_await std::move(clearing);
}

QCoro::Task<> dropPin(SecureStore* store) {
    QFuture<void> removing = store->remove(PinLockService::pinKey);
    co_await removing;
    QCoro::Task<> clearing = clearRecord(store);
    co_await std::move(clearing);
}

QCoro::Task<bool> pinPresent(SecureStore* store) {
    QFuture<std::optional<QString>> reading = store->read(PinLockService::pinKey);
    const std::optional<QString> stored = co_await reading;
    co_return stored.has_value();
}

QCoro::Task<qint64> waitLeft(SecureStore* store, QFuture<PinCheckResult> running) {
    if (running.isValid() && !running.isFinished()) {
        try {
            co_await running;
        } catch (...) {
        }
    }
    QCoro::Task<FailureRecord> reading = readRecord(store);
    const FailureRecord record = co_await std::move(reading);
    QCoro::Task<qint64> measuring = remaining(store, record);
    const qint64 left = co_await std::move(measuring);
    co_return left;
}

}  // namespace

qint64 PinLockService::waitAfter(int failedAttempts) {
    if (failedAttempts < freeAttempts) return 0;
    qint64 wait = firstWaitMs;
    for (int i = freeAttempts; i < failedAttempts && wait < maxWaitMs; ++i) wait *= 2;
    return std::min(wait, maxWaitMs);
}

QFuture<bool> PinLockService::isPinSet() const { return toFuture(pinPresent(m_store)); }

QFuture<void> PinLockService::setPin(const QString& pin) const { return toFuture(storePin(m_store, pin, m_iterations)); }

QFuture<void> PinLockService::removePin() const { return toFuture(dropPin(m_store)); }

QFuture<PinCheckResult> PinLockService::check(const QString& pin) const {
    QFuture<PinCheckResult> previous;
    {
        std::lock_guard lock(g_mutex);
        previous = g_checks.value(m_store);
    }
    // The task may run a first stretch at once; the lock is not held while it does.
    QFuture<PinCheckResult> next = toFuture(checkAfter(previous, m_store, pin, m_iterations));
    std::lock_guard lock(g_mutex);
    g_checks.insert(m_store, next);
    return next;
}

QFuture<qint64> PinLockService::remainingWait() const {
    QFuture<PinCheckResult> running;
    {
        std::lock_guard lock(g_mutex);
        running = g_checks.value(m_store);
    }
    return toFuture(waitLeft(m_store, running));
}

}  // namespace kesto
