#include "features/notifications/data/unread_notifications_count.h"

#include "core/database/app_database.h"
#include "core/database/query.h"
#include "core/state/app_providers.h"
#include "features/notifications/data/notification_passes.h"

namespace kesto {

void cellBuilds::unreadNotificationsCount(CellRef ref, const QString& companyId, StreamSink<int> sink) {
    // Watching the passes creates them, and with them the first pass for the business. The
    // count alone is read, not the rows: the bell shows nothing else.
    const std::shared_ptr<NotificationPasses> passes = ref.watch(notificationPassesProvider(companyId));
    const std::shared_ptr<AppDatabase> db = ref.watch(databaseProvider);
    auto watch = std::make_shared<Subscription>();
    const auto count = [db, companyId, sink, watch, context = ref.context()] {
        try {
            *watch = db->watchQuery<int>(
                {QStringLiteral("app_notifications")},
                [&t = db->appNotifications(), companyId](Connection& c) {
                    return int(Select(t).where(t.companyId().equals(companyId) && t.isRead().equals(false)).count(c));
                },
                context, [sink](const int& unread) { sink.add(unread); }, [sink](std::exception_ptr) { sink.add(0); });
        } catch (...) {
            sink.add(0);
        }
    };
    sink.add(0);  // until counted
    passes->readAfterWrites(ref.context(), [watch] { watch->reset(); }, count);
    ref.onDispose([watch] { watch->reset(); });
}

}  // namespace kesto
