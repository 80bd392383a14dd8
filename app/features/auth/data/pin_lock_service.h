// The app lock's PIN and the limit on guessing it. After five wrong PINs each further try
// waits: 30 s, doubling with every wrong PIN up to 15 min. The counter and the end of the
// wait live in the secure store, so a restart does not reset them; a right PIN does.
#pragma once

#include "core/platform/secret_keys.h"
#include "core/platform/secure_store.h"
#include "features/auth/data/pin_verifier.h"

#include <QFuture>
#include <QString>

namespace kesto {

struct PinCheckResult {
    enum class Outcome { Accepted, Rejected, LockedOut };
    Outcome outcome = Outcome::Rejected;
    // Time left before the next try is taken; 0 when a try is allowed now.
    qint64 waitMs = 0;

    bool accepted() const { return outcome == Outcome::Accepted; }
    bool lockedOut() const { return outcome == Outcome::LockedOut; }
};

class PinLockService {
public:
    static inline const QString pinKey = secretKeys::pin;
    static inline const QString failedAttemptsKey = secretKeys::pinFailedAttempts;
    static inline const QString lockedUntilKey = secretKeys::pinLockedUntil;
    static constexpr int freeAttempts = 5;
    static constexpr qint64 firstWaitMs = 30 * 1000;
    static constexpr qint64 maxWaitMs = 15 * 60 * 1000;

    // The wait imposed after the given number of wrong PINs in a row.
    static qint64 waitAfter(int failedAttempts);

    explicit PinLockService(SecureStore& store, int iterations = PinVerifier::defaultIterations)
        : m_store(&store), m_iterations(iterations) {}

    // Present at all, whatever the stored text looks like.
    QFuture<bool> isPinSet() const;
    // Stores a fresh verifier of a four-digit PIN and clears the failure record.
    QFuture<void> setPin(const QString& pin) const;
    // Turns the lock off: the verifier and the failure record go.
    QFuture<void> removePin() const;
    // One try. While a wait runs the PIN is not even looked at, and the try is not counted.
    QFuture<PinCheckResult> check(const QString& pin) const;
    // Time left of the running wait, 0 when none.
    QFuture<qint64> remainingWait() const;

private:
    SecureStore* m_store;
    int m_iterations;
};

}  // namespace kesto
