// The notification centre of one business: its rows of app_notifications, newest first, kept
// current by a watched query, and the generation pass that derives rows from the books. A pass
// runs when the notifier is made (start-up, a refresh, a switch of business) and again when the
// day reaches the times its conditions change at (11:00, 20:30, a new day), while it lives.
#pragma once

#include "core/database/app_database.h"
#include "core/database/database.h"
#include "core/state/async_value.h"
#include "core/state/cell.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace kesto {

class NotificationService;

using NotificationList = QList<AppNotification>;

class NotificationsNotifier : public StateNotifier<AsyncValue<NotificationList>> {
public:
    // `service` may be null (no desktop notifications then).
    NotificationsNotifier(std::shared_ptr<AppDatabase> database, NotificationService* service, QString companyId);
    ~NotificationsNotifier() override;

    QString companyId() const { return m_companyId; }

    QFuture<void> markAsRead(const QString& id);
    QFuture<void> markAllAsRead();
    QFuture<void> deleteNotification(const QString& id);
    QFuture<void> clearAll();

    // The pass started last, ended once its reminders are scheduled and its notices shown; it
    // finishes even when the notifier is gone first.
    QFuture<void> generation() const { return m_generation; }
    // Runs a pass when the clock has moved into another part of the day since the last one.
    // A timer calls it every minute; true when it started a pass.
    bool checkSchedule();

    // Which part of the day `moment` is in, for the passes on schedule.
    static QString dayPart(const QDateTime& moment);

private:
    // (Re)starts the watched query; false when it could not (the state says why).
    bool watchRows();
    void startPass();

    std::shared_ptr<AppDatabase> m_db;
    QPointer<NotificationService> m_service;
    QString m_companyId;
    Subscription m_watch;
    QFuture<void> m_generation;
    QString m_lastPart;
    QTimer* m_timer = nullptr;
};

namespace cellBuilds {
std::unique_ptr<NotificationsNotifier> notifications(CellRef ref, const QString& companyId);
}

// One notifier per business; kept until invalidated (a refresh builds a new one, with a new pass).
inline const CellFamily<NotifierCell<NotificationsNotifier>, QString> notificationsProvider{"notificationsProvider",
                                                                                            &cellBuilds::notifications};

}  // namespace kesto
