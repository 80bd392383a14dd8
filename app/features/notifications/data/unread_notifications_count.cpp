#include "features/notifications/data/unread_notifications_count.h"

#include "features/notifications/data/notifications_notifier.h"

namespace kesto {

void cellBuilds::unreadNotificationsCount(CellRef ref, const QString& companyId, StreamSink<int> sink) {
    // Watching the centre creates it, and with it the first generation pass for the business.
    const AsyncValue<NotificationList> rows = ref.watch(notificationsProvider(companyId));
    int unread = 0;
    if (rows.state() == AsyncValue<NotificationList>::State::Data)
        for (const AppNotification& n : rows.value()) unread += n.isRead() ? 0 : 1;
    sink.add(unread);
}

}  // namespace kesto
