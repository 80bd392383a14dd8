// Bridges coroutine steps to the QFuture interfaces that services offer: the task starts at
// once and the future completes (or carries the exception) when the task ends.
#pragma once

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <type_traits>

namespace kesto {

namespace detail {

template <typename T>
QCoro::Task<> completePromise(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            promise->addResult(co_await std::move(task));
        }
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

}  // namespace detail

template <typename T>
QFuture<T> toFuture(QCoro::Task<T>&& task) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    detail::completePromise<T>(std::move(task), promise);
    return future;
}

}  // namespace kesto
