// Starts work that hands back a future; a throw from the start itself comes back as a failed
// future, so the caller handles both kinds of failure in one place.
#pragma once

#include <QFuture>

#include <exception>
#include <functional>

namespace kesto {

template <typename T>
QFuture<T> startedFuture(const std::function<QFuture<T>()>& start) {
    try {
        return start();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<T>(std::current_exception());
    }
}

}  // namespace kesto
