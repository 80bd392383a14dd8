#include "features/auth/data/pin_lock_service.h"

#include "core/platform/platform.h"
#include "core/utils/app_exception.h"
#include "core/utils/task_future.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace kesto {
namespace {

qint64 nowMs() { return Platform::clock().now().toMSecsSinceEpoch(); }

struct FailureRecord {
    int failedAttempts = 0;
    qint64 lockedUntilMs = 0;
    bool present = false;
};

QCoro::Task<FailureRecord> readRecord(SecureStore* store) {
    FailureRecord record;
    const auto count = co_await store->read(PinLockService::failedAttemptsKey);
    const auto until = co_await store->read(PinLockService::lockedUntilKey);
    record.present = count.has_value() || until.has_value();
    if (count) record.failedAttempts = std::max(0, count->toInt());
    if (until) record.lockedUntilMs = until->toLongLong();
    co_return record;
}

QCoro::Task<> clearRecord(SecureStore* store) {
    co_await store->remove(PinLockService::failedAttemptsKey);
    co_await store->remove(PinLockService::lockedUntilKey);
}

// Time left of the wait. A wait reaching further than its own length means the clock was
// set back; it then ends one full wait from now instead of locking the user out for good.
QCoro::Task<qint64> remaining(SecureStore* store, const FailureRecord& record) {
    const qint64 now = nowMs();
    const qint64 left = record.lockedUntilMs - now;
    if (left <= 0) co_return 0;
    const qint64 longest = PinLockService::waitAfter(record.failedAttempts);
    if (left > longest) {
        const QString until = QString::number(now + longest);
        co_await store->write(PinLockService::lockedUntilKey, until);
        co_return longest;
    }
    co_return left;
}

QCoro::Task<PinCheckResult> checkPin(SecureStore* store, QString pin, int iterations) {
    const FailureRecord record = co_await readRecord(store);
    const qint64 wait = co_await remaining(store, record);
    if (wait > 0) co_return PinCheckResult{PinCheckResult::Outcome::LockedOut, wait};

    const std::optional<QString> stored = co_await store->read(PinLockService::pinKey);
    if (!stored) co_return PinCheckResult{PinCheckResult::Outcome::Rejected, 0};
    const QString storedText = *stored;
    // Lambdas stay out of co_await expressions: GCC 12 destroys such a closure twice.
    QFuture<bool> matching = QtConcurrent::run([pin, storedText] { return PinVerifier::matches(pin, storedText); });
    const bool match = co_await matching;
    if (match) {
        if (record.present) co_await clearRecord(store);
        if (!PinVerifier::isVerifier(storedText)) {
            // A PIN kept as itself by an older build is replaced by its verifier.
            QFuture<QString> deriving = QtConcurrent::run([pin, iterations] { return PinVerifier::create(pin, iterations); });
            const QString verifier = co_await deriving;
            co_await store->write(PinLockService::pinKey, verifier);
        }
        co_return PinCheckResult{PinCheckResult::Outcome::Accepted, 0};
    }
    const int failures = record.failedAttempts + 1;
    const QString count = QString::number(failures);
    co_await store->write(PinLockService::failedAttemptsKey, count);
    const qint64 nextWait = PinLockService::waitAfter(failures);
    if (nextWait > 0) {
        const QString until = QString::number(nowMs() + nextWait);
        co_await store->write(PinLockService::lockedUntilKey, until);
    }
    co_return PinCheckResult{PinCheckResult::Outcome::Rejected, nextWait};
}

QCoro::Task<> storePin(SecureStore* store, QString pin, int iterations) {
    if (!PinVerifier::isValidPin(pin)) throw AppException(QStringLiteral("The PIN must be four digits."));
    QFuture<QString> deriving = QtConcurrent::run([pin, iterations] { return PinVerifier::create(pin, iterations); });
    const QString verifier = co_await deriving;
    co_await store->write(PinLockService::pinKey, verifier);
    co_await clearRecord(store);
}

QCoro::Task<> dropPin(SecureStore* store) {
    co_await store->remove(PinLockService::pinKey);
    co_await clearRecord(store);
}

QCoro::Task<bool> pinPresent(SecureStore* store) {
    co_return (co_await store->read(PinLockService::pinKey)).has_value();
}

QCoro::Task<qint64> waitLeft(SecureStore* store) {
    const FailureRecord record = co_await readRecord(store);
    co_return co_await remaining(store, record);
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

QFuture<PinCheckResult> PinLockService::check(const QString& pin) const { return toFuture(checkPin(m_store, pin, m_iterations)); }

QFuture<qint64> PinLockService::remainingWait() const { return toFuture(waitLeft(m_store)); }

}  // namespace kesto
