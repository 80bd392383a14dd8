// The one gateway to desktop notifications: the daily and monthly reminders, the reminders
// around an invoice's due date, immediate notifications for other parts of the program, and
// taps turned into route paths. Reminders fire only while the program runs.
#pragma once

#include "core/services/reminder_scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace kesto {

class LocalNotifications;

struct InvoiceDueReminder {
    double amount = 0;
    QString currency;
    QString dueDate;  // ISO-8601, normally year-month-day
    QString invoiceId;
    QString invoiceNumber;
};

class NotificationService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMorningReminderId = 100101;
    static constexpr int kMiddayReminderId = 100102;
    static constexpr int kEveningReminderId = 100103;
    static constexpr int kMonthlyBillReminderId = 200000;
    static constexpr int kDueTomorrowBase = 11000;
    static constexpr int kDueTodayBase = 41000;
    static constexpr int kOverdueBase = 71000;

    explicit NotificationService(QObject* parent = nullptr);
    ~NotificationService() override;

    // Never fails to its caller: a failure is logged and leaves the service uninitialised,
    // and then every show, schedule and cancel does nothing.
    void initialize();
    bool isInitialized() const { return m_initialized; }

    void scheduleDailyReminders();
    void scheduleMonthlyBillReminder();
    void scheduleInvoiceDueReminders(const InvoiceDueReminder& invoice);
    void cancelInvoiceReminders(const QString& invoiceId);
    void showNotification(int id, const QString& title, const QString& body, const QString& payload);

    // The route waiting to be opened (a launch through a notification, the latest tap, or a
    // tap whose navigation failed); taking it clears it. Works while uninitialised too.
    std::optional<QString> consumePendingPayload();
    void setPendingPayload(const QString& payload) { m_pendingPayload = payload; }

    static void notificationBackgroundHandler(const QString& payload);

    // The invoice's reminder base b: ids 11000 + b, 41000 + b and 71000 + b.
    static int reminderBase(const QString& invoiceId);

    QTimeZone timeZone() const { return m_zone; }
    const ReminderScheduler& scheduler() const { return m_scheduler; }
    ReminderScheduler& scheduler() { return m_scheduler; }

signals:
    // A notification was tapped; only receivers connected at that moment get it.
    void onNotificationTap(const QString& payload);

private:
    void configureLocalTimezone();
    void scheduleDailyAtTime(int id, int hour, int minute, const QString& title, const QString& body);
    void trySchedule(int id, const QString& title, const QString& body, const QDateTime& time, const QDateTime& now);
    void handleTap(const QString& payload);
    void fire(const ScheduledReminder& reminder);
    QDateTime localNow() const;

    QPointer<LocalNotifications> m_plugin;
    bool m_initialized = false;
    std::optional<QString> m_pendingPayload;
    QTimeZone m_zone = QTimeZone::utc();
    ReminderScheduler m_scheduler;
};

}  // namespace kesto
