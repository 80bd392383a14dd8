// The next settled value of a future or stream cell as a QFuture: at once when the cell
// holds data (or an error), else when it first does. Creates the cell when needed.
#pragma once

#include "core/state/cell.h"

#include <QFuture>
#include <QPromise>
#include <memory>

namespace kesto {

template <typename C>
auto cellFuture(CellContainer& cells, const C& cell) {
    using T = std::remove_cvref_t<decltype(cells.read(cell).value())>;
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    auto settle = [promise](const AsyncValue<T>& value) {
        if (value.hasError()) {
            promise->setException(value.error());
        } else if (!value.isLoading() && value.hasValue()) {
            promise->addResult(value.value());
        } else {
            return false;
        }
        promise->finish();
        return true;
    };
    if (settle(cells.read(cell))) return future;
    // A context of its own ends the listener once the value is handed over.
    auto* context = new QObject(&cells);
    cells.listen(cell, context, [settle, context](const AsyncValue<T>& value) {
        if (settle(value)) context->deleteLater();
    });
    return future;
}

}  // namespace kesto
