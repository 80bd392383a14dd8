/*
 * Keeps one process-wide gate that closes at most once and hands its waiters futures of a single
 * shared promise. The state has no lock, so the calls belong on one thread.
 */
#include "core/state/startup_gate.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace kesto::startupGate {

namespace {

bool held = false;
bool everHeld = false;
// Fulfilled when the gate opens; none while it is open.
std::unique_ptr<QPromise<void>>& waiting() {
    static std::unique_ptr<QPromise<void>> promise;
    return promise;
}

}  // namespace

void hold() {
    if (everHeld) return;
    everHeld = true;
    held = true;
    // Without an application object no fallback is set, and the gate stays held until open() is
    // called.
    if (QCoreApplication* app = QCoreApplication::instance()) QTimer::singleShot(fallbackMs, app, [] { open(); });
}

void open() {
    if (!held) return;
    // Cleared before the promise finishes, so a continuation run by finish() already sees the gate
    // open.
    held = false;
    if (auto& promise = waiting()) {
        promise->finish();
        promise.reset();
    }
}

bool isHeld() { return held; }

QFuture<void> opened() {
    if (!held) return QtFuture::makeReadyFuture();
    auto& promise = waiting();
    if (!promise) {
        promise = std::make_unique<QPromise<void>>();
        promise->start();
    }
    return promise->future();
}

}  // namespace kesto::startupGate
