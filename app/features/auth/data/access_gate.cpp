/*
 * Decides whether a way in reaches its target or the lock, from one shared open flag and the
 * stored PIN. divert() answers at once from the flag alone, while routeTo() and shutIfLocked()
 * read the store through pinState() and change the flag in a continuation. A failed read becomes
 * Unreadable, which locks just as a stored PIN does.
 */
#include "features/auth/data/access_gate.h"

#include "core/platform/secret_keys.h"
#include "core/utils/app_exception.h"
#include "core/utils/task_future.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QUrl>

namespace kesto {
namespace {

QCoro::Task<PinState> readPin(SecureStore* store) {
    try {
        QFuture<std::optional<QString>> reading = store->read(secretKeys::pin);
        const std::optional<QString> stored = co_await reading;
        co_return PinState{stored ? PinState::Kind::Set : PinState::Kind::None, {}};
    } catch (...) {
        const QString reason = failureText(std::current_exception());
        qWarning().noquote() << "[AccessGate] The PIN cannot be read:" << reason;
        co_return PinState{PinState::Kind::Unreadable, reason};
    }
}

}  // namespace

QFuture<PinState> AccessGate::pinState() const {
    try {
        return toFuture(readPin(m_store));
    } catch (...) {
        // Covers a throw while the task is being started, so this path too yields a state and not
        // an exception.
        return QtFuture::makeReadyFuture(PinState{PinState::Kind::Unreadable, failureText(std::current_exception())});
    }
}

bool AccessGate::guards(const QString& pattern, bool inShell) {
    return inShell || pattern == QLatin1String("/onboarding/add") || pattern == QLatin1String("/settings/security");
}

std::optional<AccessRoute> AccessGate::divert(const QString& pattern, bool inShell, const QString& target) const {
    if (*m_open || !guards(pattern, inShell)) return std::nullopt;
    return AccessRoute{lockLocation, QVariant(target)};
}

QFuture<AccessRoute> AccessGate::routeTo(const QString& target) {
    if (*m_open) return QtFuture::makeReadyFuture(AccessRoute{target, {}});
    return pinState().then([open = m_open, target](const PinState& pin) {
        // Only Kind::None opens the gate. The opening lasts, so later calls skip the store until
        // something shuts it.
        if (!pin.locks()) {
            *open = true;
            return AccessRoute{target, {}};
        }
        return AccessRoute{lockLocation, QVariant(target)};
    });
}

QFuture<bool> AccessGate::shutIfLocked() {
    return pinState().then([open = m_open](const PinState& pin) {
        if (pin.locks()) *open = false;
        return pin.locks();
    });
}

}  // namespace kesto
