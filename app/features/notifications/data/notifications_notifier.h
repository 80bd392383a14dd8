// The notification centre of one business: its rows of app_notifications, newest first, kept
// current by a watched query, beside the business's generation passes (notification_passes.h),
// which it keeps alive. Only the screen that lists the rows holds this; the bell counts them
// with a query of its own.
#pragma once

#include "core/database/app_database.h"
#include "core/database/database.h"
#include "core/state/async_value.h"
#include "core/state/cell.h"
#include "features/notifications/data/notification_passes.h"

#include <QFuture>
#include <QList>
#include <memory>

namespace kesto {

using NotificationList = QList<AppNotification>;

class NotificationsNotifier : public StateNotifier<AsyncValue<NotificationList>> {
public:
    NotificationsNotifier(std::shared_ptr<AppDatabase> database, std::shared_ptr<NotificationPasses> passes, QString companyId);
    ~NotificationsNotifier() override;

    QString companyId() const { return m_companyId; }

    QFuture<void> markAsRead(const QString& id);
    QFuture<void> markAllAsRead();
    QFuture<void> deleteNotification(const QString& id);
    QFuture<void> clearAll();

    // The business's pass started last (NotificationPasses::generation).
    QFuture<void> generation() const { return m_passes->generation(); }
    // NotificationPasses::checkSchedule.
    bool checkSchedule() { return m_passes->checkSchedule(); }

    static QString dayPart(const QDateTime& moment) { return NotificationPasses::dayPart(moment); }

private:
    // (Re)starts the watched query; false when it could not (the state says why).
    bool watchRows();

    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<NotificationPasses> m_passes;
    QString m_companyId;
    Subscription m_watch;
};

namespace cellBuilds {
std::unique_ptr<NotificationsNotifier> notifications(CellRef ref, const QString& companyId);
}

// One notifier per business, while its rows are shown; invalidating notificationPassesProvider
// (a refresh) builds a new one beside a new pass.
inline const CellFamily<NotifierCell<NotificationsNotifier>, QString> notificationsProvider{"notificationsProvider",
                                                                                            &cellBuilds::notifications};

}  // namespace kesto
