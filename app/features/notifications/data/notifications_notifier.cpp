/*
 * Turns a watched query on one company's rows into AsyncValue states, and sends read flags and
 * deletions back to the database. The write methods do not touch the state; a changed list reaches
 * listeners through the row callback of the watch. NotificationPasses is given the callbacks that
 * stop and start that watch, so the state stays loading until a start delivers rows or an error.
 */
#include "features/notifications/data/notifications_notifier.h"

#include "core/database/query.h"
#include "core/state/app_providers.h"

namespace kesto {

NotificationsNotifier::NotificationsNotifier(std::shared_ptr<AppDatabase> database, std::shared_ptr<NotificationPasses> passes,
                                             QString companyId)
    : StateNotifier(AsyncValue<NotificationList>::loading()),
      m_db(std::move(database)),
      m_passes(std::move(passes)),
      m_companyId(std::move(companyId)) {
    // The first callback drops the watch and the second builds a new one, so m_watch may be empty
    // between the two while the last state stays in place.
    m_passes->readAfterWrites(lifetime(), [this] { m_watch.reset(); }, [this] { watchRows(); });
}

NotificationsNotifier::~NotificationsNotifier() { m_watch.reset(); }

bool NotificationsNotifier::watchRows() {
    try {
        const auto& t = m_db->appNotifications();
        m_watch = m_db->watch(
            Select(t).where(t.companyId().equals(m_companyId)).orderBy({t.createdAt().desc()}), lifetime(),
            [this](const NotificationList& rows) { setState(AsyncValue<NotificationList>::data(rows)); },
            [this](std::exception_ptr error) { setState(AsyncValue<NotificationList>::error(std::move(error))); });
        return true;
    } catch (...) {
        setState(AsyncValue<NotificationList>::error(std::current_exception()));
        return false;
    }
}

QFuture<void> NotificationsNotifier::markAsRead(const QString& id) {
    auto db = m_db;
    // The job captures its own database pointer and a copy of the id, not this, so it does not
    // depend on the notifier still being there when it runs.
    return db->run([db, id](Connection& c) {
        const auto& t = db->appNotifications();
        c.update(t, AppNotificationsCompanion{.isRead = true}, t.id().equals(id));
    });
}

QFuture<void> NotificationsNotifier::markAllAsRead() {
    auto db = m_db;
    const QString cid = m_companyId;
    return db->run([db, cid](Connection& c) {
        const auto& t = db->appNotifications();
        // The company is the only filter, so rows already read are written again with the same
        // value.
        c.update(t, AppNotificationsCompanion{.isRead = true}, t.companyId().equals(cid));
    });
}

QFuture<void> NotificationsNotifier::deleteNotification(const QString& id) {
    auto db = m_db;
    return db->run([db, id](Connection& c) {
        const auto& t = db->appNotifications();
        c.deleteWhere(t, t.id().equals(id));
    });
}

QFuture<void> NotificationsNotifier::clearAll() {
    auto db = m_db;
    const QString cid = m_companyId;
    return db->run([db, cid](Connection& c) {
        const auto& t = db->appNotifications();
        c.deleteWhere(t, t.companyId().equals(cid));
    });
}

std::unique_ptr<NotificationsNotifier> cellBuilds::notifications(CellRef ref, const QString& companyId) {
    return std::make_unique<NotificationsNotifier>(ref.watch(databaseProvider), ref.watch(notificationPassesProvider(companyId)),
                                                   companyId);
}

}  // namespace kesto
