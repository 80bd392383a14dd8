// A started promise shared by the callbacks that may fulfil it. When the last of them lets go
// without finishing it, its future fails with AppException(message): a QPromise dropped
// unfinished would end cancelled with no result, which a co_await reads as a value.
#pragma once

#include "core/utils/app_exception.h"

#include <QPromise>
#include <memory>

namespace kesto {

template <typename T>
std::shared_ptr<QPromise<T>> promiseFailingWhenDropped(const QString& message) {
    auto promise = std::shared_ptr<QPromise<T>>(new QPromise<T>(), [message](QPromise<T>* p) {
        if (!p->future().isFinished()) {
            p->setException(std::make_exception_ptr(AppException(message)));
            p->finish();
        }
        delete p;
    });
    promise->start();
    return promise;
}

}  // namespace kesto
