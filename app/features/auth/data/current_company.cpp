#include "features/auth/data/current_company.h"

#include "core/state/cell_future.h"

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

QFuture<Company> currentCompanyFuture(CellContainer& cells) {
    return cellFuture(cells, currentCompanyProvider).then([](const std::optional<Company>& company) {
        if (!company) throw AppException(QStringLiteral("No business selected."));
        return *company;
    });
}

}  // namespace kesto
