// The generation passes of one business: the pass that derives notification rows from the books
// runs when this is made (start-up, a refresh, a switch of business) and again when the day
// reaches the times its conditions change at (11:00, 20:30, a new day), while it lives. Whoever
// shows the rows or their count keeps it alive (the sidebar's bell does, all the time); the
// rows themselves are read only by those who show them.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace kesto {

class NotificationService;

class NotificationPasses : public QObject {
    Q_OBJECT
public:
    // `service` may be null (no desktop notifications then).
    NotificationPasses(std::shared_ptr<AppDatabase> database, NotificationService* service, QString companyId);
    ~NotificationPasses() override;

    // The pass started last, ended once its reminders are scheduled and its notices shown; it
    // finishes even when this is gone first.
    QFuture<void> generation() const { return m_generation; }
    // Runs a pass when the clock has moved into another part of the day since the last one.
    // A timer calls it every minute; true when it started a pass.
    bool checkSchedule();
    // While a pass writes its rows in many jobs: watchers of the rows wait for its end instead
    // of reading them again after every job.
    bool isWriting() const { return m_writing; }
    // How a watcher of the rows does that: `read` now unless a pass is writing and again once
    // one has written, `pause` as one begins; both while `context` lives.
    void readAfterWrites(QObject* context, std::function<void()> pause, std::function<void()> read);

    // Which part of the day `moment` is in, for the passes on schedule.
    static QString dayPart(const QDateTime& moment);

signals:
    void writingChanged(bool writing);

private:
    void startPass();

    std::shared_ptr<AppDatabase> m_db;
    QPointer<NotificationService> m_service;
    QString m_companyId;
    QFuture<void> m_generation;
    QString m_lastPart;
    bool m_writing = false;
    QTimer m_timer;
};

namespace cellBuilds {
std::shared_ptr<NotificationPasses> notificationPasses(CellRef ref, const QString& companyId);
}

// One per business; kept until invalidated (a refresh builds a new one, with a new pass).
inline const CellFamily<Cell<std::shared_ptr<NotificationPasses>>, QString> notificationPassesProvider{
    "notificationPassesProvider", &cellBuilds::notificationPasses};

}  // namespace kesto
