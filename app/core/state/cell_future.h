// The next settled value of a future or stream cell as a QFuture: at once when the cell
// holds data (or an error), else when it first does. Creates the cell when needed. A container
// that goes away before the value settles ends the future with a failure (never a cancelled
// future with no result, which an awaiting coroutine would read as a value).
#pragma once

#include "core/state/cell.h"
#include "core/utils/dropped_promise.h"

#include <QFuture>

namespace kesto {

inline const QString cellGoneMessage = QStringLiteral("The data closed before it was read.");

template <typename C>
auto cellFuture(CellContainer& cells, const C& cell) {
    using T = std::remove_cvref_t<decltype(cells.read(cell).value())>;
    auto promise = promiseFailingWhenDropped<T>(cellGoneMessage);
    QFuture<T> future = promise->future();
    auto settle = [promise](const AsyncValue<T>& value) {
        if (promise->future().isFinished()) return true;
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
    // A context of its own ends the listener once the value is handed over; it goes with the
    // container, and the listener's copy of the promise with it.
    auto* context = new QObject(&cells);
    cells.listen(cell, context, [settle, context](const AsyncValue<T>& value) {
        if (settle(value)) context->deleteLater();
    });
    return future;
}

}  // namespace kesto
