#include "core/state/current_company.h"

#include "core/database/query.h"
#include "core/utils/app_exception.h"
#include "core/state/app_providers.h"
#include "features/auth/data/account_providers.h"

#include <QPromise>
#include <QTimer>

namespace kesto {

void cellBuilds::currentCompany(CellRef ref, StreamSink<std::optional<Company>> sink) {
    auto database = ref.watch(databaseProvider);
    const ActiveCompanyIdState active = ref.watch(activeCompanyIdProvider);
    // Until the stored id is read, "no id" is unknown, not absent: falling back to the first
    // row now would overwrite the user's stored choice. Stay loading; the cell is rebuilt once
    // the id arrives.
    if (!active.loaded) return;
    const std::optional<QString> activeId = active.id;
    auto subscription = std::make_shared<Subscription>(database->watch(
        Select(database->companies()), ref.context(),
        [ref, sink, activeId](const QList<Company>& rows) {
            if (rows.isEmpty()) {
                sink.add(std::nullopt);
                return;
            }
            if (activeId && !activeId->isEmpty()) {
                for (const auto& row : rows) {
                    if (row.id() == *activeId) {
                        sink.add(row);
                        return;
                    }
                }
            }
            const Company first = rows.first();
            sink.add(first);
            // After this event, never while a cell is being built.
            QTimer::singleShot(0, ref.context(), [ref, id = first.id()] {
                if (!ref.mounted()) return;
                auto service = ref.read(accountServiceProvider);
                ref.notifier(activeCompanyIdProvider).setActiveId(id);
                service->setActiveAccount(id);  // not awaited
            });
        },
        [sink](std::exception_ptr error) { sink.addError(std::move(error)); }));
    ref.onDispose([subscription] { subscription->reset(); });
}

namespace {

// Settles the promise from a value that is no longer loading; false while it still is.
bool settleCompany(QPromise<Company>& promise, const AsyncValue<std::optional<Company>>& value) {
    if (value.isLoading()) return false;
    if (value.hasError()) {
        promise.setException(value.error());
    } else if (const auto* company = value.valueOrNull(); company && *company) {
        promise.addResult(**company);
    } else {
        promise.setException(std::make_exception_ptr(AppException(QStringLiteral("No business selected."))));
    }
    promise.finish();
    return true;
}

}  // namespace

QFuture<Company> currentCompanyFuture(CellContainer& cells) {
    // A container that goes away before the value settles drops the listener and with it the
    // promise; the future must then end with a failure, not finish with no result at all.
    auto promise = std::shared_ptr<QPromise<Company>>(new QPromise<Company>(), [](QPromise<Company>* p) {
        if (!p->future().isFinished()) {
            p->setException(std::make_exception_ptr(AppException(QStringLiteral("No business selected."))));
            p->finish();
        }
        delete p;
    });
    promise->start();
    QFuture<Company> future = promise->future();
    if (settleCompany(*promise, cells.read(currentCompanyProvider))) return future;
    auto subscription = std::make_shared<CellSubscription>();
    *subscription = cells.listen(currentCompanyProvider, nullptr,
                                 [promise, subscription](const AsyncValue<std::optional<Company>>& value) {
                                     if (promise->future().isFinished() || !settleCompany(*promise, value)) return;
                                     // Not from inside the listener call that is running.
                                     QTimer::singleShot(0, [subscription] { subscription->cancel(); });
                                 });
    return future;
}

}  // namespace kesto
