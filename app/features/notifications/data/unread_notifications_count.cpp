#include "features/notifications/data/unread_notifications_count.h"

#include "core/database/app_database.h"
#include "core/database/query_row.h"
#include "core/database/sql_value.h"
#include "core/state/app_providers.h"
#include "features/notifications/data/notification_passes.h"

namespace kesto {

void cellBuilds::unreadNotificationsCount(CellRef ref, const QString& companyId, StreamSink<int> sink) {
    // Watching the passes creates them, and with them the first pass for the business. The
    // count alone is read, not the rows: the bell shows nothing else.
    const std::shared_ptr<NotificationPasses> passes = ref.watch(notificationPassesProvider(companyId));
    const std::shared_ptr<AppDatabase> db = ref.watch(databaseProvider);
    auto watch = std::make_shared<Subscription>();
    const auto start = [db, companyId, sink, watch, context = ref.context()] {
        try {
            *watch = db->watchQuery<int>(
                {QStringLiteral("app_notifications")},
                [companyId](Connection& c) {
                    int unread = 0;
                    c.forEachRow(QStringLiteral("SELECT COUNT(*) FROM app_notifications WHERE company_id = ? AND is_read = 0"),
                                 {SqlValue::text(companyId)}, [&](const QueryRow& r) { unread = int(r.integer(0)); });
                    return unread;
                },
                context, [sink](const int& unread) { sink.add(unread); }, [sink](std::exception_ptr) { sink.add(0); });
        } catch (...) {
            sink.add(0);
        }
    };
    sink.add(0);  // until counted
    // Counted again once a pass has written, not after every one of its jobs.
    QObject::connect(passes.get(), &NotificationPasses::writingChanged, ref.context(), [watch, start](bool writing) {
        if (writing)
            watch->reset();
        else
            start();
    });
    if (!passes->isWriting()) start();
    ref.onDispose([watch] { watch->reset(); });
}

}  // namespace kesto
