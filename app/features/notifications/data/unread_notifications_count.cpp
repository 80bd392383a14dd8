#include "features/notifications/data/unread_notifications_count.h"

#include "core/database/app_database.h"
#include "core/database/query.h"
#include "core/state/app_providers.h"

namespace kesto {

void cellBuilds::unreadNotificationsCount(CellRef ref, const QString& companyId, StreamSink<int> sink) {
    auto db = ref.watch(databaseProvider);
    const auto& n = db->appNotifications();
    auto subscription = std::make_shared<Subscription>(db->watchQuery<int>(
        {n.entityName()},
        [db, companyId](Connection& c) {
            const auto& t = db->appNotifications();
            return int(Select(t).where(t.companyId().equals(companyId) && t.isRead().equals(false)).count(c));
        },
        ref.context(), [sink](const int& count) { sink.add(count); },
        [sink](std::exception_ptr error) { sink.addError(std::move(error)); }));
    ref.onDispose([subscription] { subscription->reset(); });
}

}  // namespace kesto
