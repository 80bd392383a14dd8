// The one gateway to desktop notifications: the daily and monthly reminders, the reminders
// around an invoice's due date, immediate notifications for other parts of the program, and
// taps turned into route paths. Reminders fire only while the program runs.
//
// The reminders are kept whether or not a desktop notification server answers at start: one
// that is missing is asked for again whenever something is to be shown, so a server that
// comes later gets the reminders from then on. Each notification is raised with its own id and
// route, so a tap opens its invoice; only a flood at once (a first pass over a long history)
// comes as one summary that opens the notification centre.
#pragma once

#include "core/services/missed_reminders.h"
#include "core/services/reminder_scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace kesto {

class LocalNotifications;

// One desktop notification to raise now.
struct LocalNotification {
    int id = 0;
    QString title, body, payload;
    friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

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
    // The one notification that stands for many; each summary replaces the one before.
    static constexpr int kSummaryId = 300010;
    // Up to this many are shown one by one; more at once are a flood.
    static constexpr int kMaxSeparateNotifications = 20;

    explicit NotificationService(QObject* parent = nullptr);
    ~NotificationService() override;

    // Never fails to its caller. Without a notification server the reminders are scheduled
    // all the same (the server is asked for again when one falls due); only a failure of the
    // plugin itself leaves the service uninitialised, and then every show, schedule and
    // cancel does nothing.
    void initialize();
    bool isInitialized() const { return m_initialized; }
    // Whether the notification server answered the last time it was asked for.
    bool serverReachable() const { return m_serverReachable; }

    void scheduleDailyReminders();
    void scheduleMonthlyBillReminder();
    void scheduleInvoiceDueReminders(const InvoiceDueReminder& invoice);
    // The same for each, the timer armed once for them all.
    void scheduleInvoiceDueReminders(const QList<InvoiceDueReminder>& invoices);
    void cancelInvoiceReminders(const QString& invoiceId);
    void showNotification(int id, const QString& title, const QString& body, const QString& payload);
    // Shows each, or one summary of them all when there are more than kMaxSeparateNotifications.
    void showNotifications(const QList<LocalNotification>& notifications);
    // The summary that stands for `notifications` (more than one).
    static LocalNotification summaryOf(const QList<LocalNotification>& notifications);

    // The route waiting to be opened (a launch through a notification, the latest tap, or a
    // tap whose navigation failed); taking it clears it. Works while uninitialised too.
    std::optional<QString> consumePendingPayload();
    void setPendingPayload(const QString& payload) { m_pendingPayload = payload; }

    static void notificationBackgroundHandler(const QString& payload);

    // The invoice's reminder base b: ids 11000 + b, 41000 + b and 71000 + b.
    static int reminderBase(const QString& invoiceId);

    QTimeZone timeZone() const { return m_zone; }
    const ReminderScheduler& scheduler() const { return m_scheduler; }
    const MissedReminders& missedReminders() const { return m_missed; }
    ReminderScheduler& scheduler() { return m_scheduler; }

signals:
    // A notification was tapped; only receivers connected at that moment get it.
    void onNotificationTap(const QString& payload);

private:
    void configureLocalTimezone();
    void scheduleDailyAtTime(int id, int hour, int minute, const QString& title, const QString& body);
    // A time already past is skipped, unless it fell while the program was closed: then it is
    // shown once, late (the latest of the invoice `b`'s).
    void trySchedule(int id, const QString& title, const QString& body, const QDateTime& time, const QDateTime& now,
                     int b);
    void scheduleDueReminders(const InvoiceDueReminder& invoice, const QDateTime& now);
    void handleTap(const QString& payload);
    void fire(const QList<ScheduledReminder>& due);
    bool reachServer();
    QDateTime localNow() const;

    QPointer<LocalNotifications> m_plugin;
    bool m_initialized = false;
    bool m_serverReachable = false;
    std::optional<QString> m_pendingPayload;
    QTimeZone m_zone = QTimeZone::utc();
    ReminderScheduler m_scheduler;
    MissedReminders m_missed;
};

}  // namespace kesto
