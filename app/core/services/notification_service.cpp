/*
 * Schedules reminders, raises desktop notifications and turns taps into routes. initialize() has
 * to run first: it settles the zone, connects the plugin and sets m_initialized, without which
 * scheduling, cancelling and showing return at once. Reminders still ahead go to m_scheduler,
 * whose callback fire() passes what is due to showNotifications(); invoice reminders already past
 * go to m_missed, whose callback ends in the same method. A tap or a launch through a notification
 * leaves its route in m_pendingPayload until consumePendingPayload() takes it.
 */
#include "core/services/notification_service.h"

#include "core/platform/platform.h"
#include "core/utils/currency_utils.h"
#include "core/utils/text_hash.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kesto {
namespace {

// The route of the scheduled reminders and of the summary, and the fallback for a tap or launch
// whose payload is empty.
const QString kScheduledPayload = QStringLiteral("/notifications");

// 71000 + b must stay below the first daily id (100101); a range of 30000 would let an
// invoice's overdue reminder replace or cancel a daily one.
constexpr quint32 kReminderRange = NotificationService::kMorningReminderId - NotificationService::kOverdueBase;

// Accepts a plain ISO date or a date with a time, of which only the written calendar day is kept,
// with no conversion to m_zone. Empty or malformed text gives nothing, and the caller then
// schedules nothing for that invoice.
std::optional<QDate> parseDueDate(const QString& text) {
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) date = QDateTime::fromString(text, Qt::ISODate).date();
    if (!date.isValid()) return std::nullopt;
    return date;
}

void log(const QString& line) { qDebug().noquote() << line; }

}  // namespace

// The callbacks may hold `this` because both helpers are members and end with the service. Due
// reminders pass through fire(), which stamps first; missed ones go straight to
// showNotifications().
NotificationService::NotificationService(QObject* parent)
    : QObject(parent),
      m_scheduler([this](const QList<ScheduledReminder>& due) { fire(due); }),
      m_missed([this](const QList<LocalNotification>& missed) { showNotifications(missed); }) {}

NotificationService::~NotificationService() = default;

// The order matters: the zone comes before anything that builds a time from it, and the plugin
// before the schedules. An exception from the plugin skips the rest and is logged, while a server
// that merely does not answer stops nothing.
void NotificationService::initialize() {
    configureLocalTimezone();
    try {
        LocalNotifications& plugin = Platform::notifications();
        // A repeated call with the same plugin must not connect again, or one tap would be handled
        // twice. A replaced plugin is disconnected before the new one is connected.
        if (m_plugin != &plugin) {
            if (m_plugin) disconnect(m_plugin, nullptr, this, nullptr);
            m_plugin = &plugin;
            connect(&plugin, &LocalNotifications::tapped, this, &NotificationService::handleTap);
        }
        m_serverReachable = plugin.initialize();
        // How the program was launched is known whether or not the server answers.
        if (const auto launch = plugin.launchPayload()) {
            // An empty payload still means that a notification launched the program, so it gets
            // the default route instead of being dropped.
            m_pendingPayload = launch->isEmpty() ? kScheduledPayload : *launch;
            log(QStringLiteral("[NotificationService] Terminated launch via notification: ") + *m_pendingPayload);
        }
        if (!m_serverReachable)
            log(QStringLiteral("[NotificationService] The desktop notification server cannot be reached; reminders are "
                               "kept and it is asked for again when one is due"));
        // Set before the two schedule calls below, which do nothing while it is false.
        m_initialized = true;
        // Has to precede the invoice reminders: until the closed spell is known, m_missed refuses
        // every past one.
        m_missed.begin(localNow());
        scheduleDailyReminders();
        scheduleMonthlyBillReminder();
    } catch (const std::exception& e) {
        log(QStringLiteral("Notification initialization failed: ") + QString::fromUtf8(e.what()));
    }
}

void NotificationService::configureLocalTimezone() {
    // The system's own zone, not merely one with the same offset today: that one would fire
    // an hour off after the next daylight-saving change.
    try {
        QTimeZone zone = QTimeZone::systemTimeZone();
        if (!zone.isValid()) {
            // Still right until the next daylight-saving change, unlike UTC.
            m_zone = QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
            // Serves only to reach the log line below; m_zone already holds the fixed offset by
            // then.
            throw std::runtime_error("the system time zone is unknown");
        }
        m_zone = zone;
        log(QStringLiteral("[NotificationService] Local timezone set to %1 (%2)")
                .arg(QString::fromUtf8(m_zone.id()),
                     m_zone.displayName(QDateTime::currentDateTimeUtc(), QTimeZone::OffsetName)));
    } catch (const std::exception& e) {
        log(QStringLiteral("[NotificationService] Failed to configure local timezone: ") + QString::fromUtf8(e.what()));
    }
}

// Takes the time from the platform clock and expresses it in m_zone, so that its date() is the
// local calendar day from which the daily and monthly reminders are counted.
QDateTime NotificationService::localNow() const { return Platform::clock().now().toTimeZone(m_zone); }

// Each of the three is scheduled on its own, and scheduleDailyAtTime() catches its own failures,
// so one that cannot be scheduled leaves the others in place.
void NotificationService::scheduleDailyReminders() {
    if (!m_initialized) return;
    scheduleDailyAtTime(kMorningReminderId, 9, 0, QStringLiteral("Time to Work and Track Your Business"),
                        QStringLiteral("Good morning. Start your day by recording your cash, sales, and today's "
                                       "business transactions."));
    scheduleDailyAtTime(kMiddayReminderId, 11, 0, QStringLiteral("Keep Your Business Growing"),
                        QStringLiteral("Haven't recorded today's transactions yet? Track your sales and expenses "
                                       "now to keep your financial records accurate."));
    scheduleDailyAtTime(kEveningReminderId, 20, 30,
                        QStringLiteral("Business Day Concluded \u2014 Review Today's Records"),
                        QStringLiteral("The business day has wrapped up. Review today's sales, cash flow, and "
                                       "complete daily financial reports."));
}

// Picks the first day on which the wall time is still ahead. At 09:30 the 09:00 reminder starts
// tomorrow and the 11:00 one today; at exactly 09:00 it still starts today, since only a strictly
// earlier time is moved.
void NotificationService::scheduleDailyAtTime(int id, int hour, int minute, const QString& title,
                                              const QString& body) {
    try {
        const QDateTime now = localNow();
        ScheduledReminder r{id, title, body, kScheduledPayload, now.date(), QTime(hour, minute), m_zone,
                            ScheduledReminder::Repeat::Daily};
        // Tomorrow is the next calendar day at the same wall time, not 24 hours on.
        if (r.fireAt() < now) r.date = r.date.addDays(1);
        log(QStringLiteral("[NotificationService] Scheduling daily reminder #%1 at %2 (tz: %3)")
                .arg(id)
                .arg(r.fireAt().toString(Qt::ISODate), QString::fromUtf8(m_zone.id())));
        if (m_scheduler.schedule(r)) return;
        log(QStringLiteral("[NotificationService] Exact alarm rejected, using inexact: the time is not valid"));
        // The same reminder is offered a second time, and a second refusal is turned into an
        // exception so that it is logged with the id below.
        if (!m_scheduler.schedule(r)) throw std::runtime_error("the time is not valid");
    } catch (const std::exception& e) {
        log(QStringLiteral("[NotificationService] Error in _scheduleDailyAtTime #%1: %2")
                .arg(id)
                .arg(QString::fromUtf8(e.what())));
    }
}

// The first showing is on the 1st of next month at 09:00, even when today is the 1st. The day is
// set to 1 before the month is added, so 31 January leads to 1 February and December rolls over
// into the next year.
void NotificationService::scheduleMonthlyBillReminder() {
    if (!m_initialized) return;
    try {
        const QDate today = localNow().date();
        const ScheduledReminder r{kMonthlyBillReminderId,
                                  QStringLiteral("Monthly Reminder \u2014 Pay Your Bills!"),
                                  QStringLiteral("A new month has started! Record your bills and expenses to keep "
                                                 "your books accurate."),
                                  kScheduledPayload,
                                  QDate(today.year(), today.month(), 1).addMonths(1),
                                  QTime(9, 0),
                                  m_zone,
                                  ScheduledReminder::Repeat::Monthly};
        if (!m_scheduler.schedule(r) && !m_scheduler.schedule(r)) throw std::runtime_error("the time is not valid");
    } catch (const std::exception& e) {
        log(QStringLiteral("scheduleMonthlyBillReminder: ") + QString::fromUtf8(e.what()));
    }
}

// The range is 100101 - 71000 = 29101, so b runs from 0 to 29100. That gives ids 11000 to 40100,
// 41000 to 70100 and 71000 to 100100, which overlap neither each other nor the daily ids. The
// value is not stored anywhere: cancelling computes it again, so the hash of an id must not change
// between the two.
int NotificationService::reminderBase(const QString& invoiceId) {
    return static_cast<int>(stableTextHash(invoiceId) % kReminderRange);
}

void NotificationService::scheduleInvoiceDueReminders(const InvoiceDueReminder& invoice) {
    if (!m_initialized) return;
    scheduleDueReminders(invoice, localNow());
}

void NotificationService::scheduleInvoiceDueReminders(const QList<InvoiceDueReminder>& invoices) {
    if (!m_initialized || invoices.isEmpty()) return;
    // Lives until the function returns, so the whole loop runs inside one batch.
    const ReminderScheduler::Batch batch(m_scheduler);
    // Read once, so that all invoices in the list are judged against the same instant.
    const QDateTime now = localNow();
    for (const InvoiceDueReminder& invoice : invoices) scheduleDueReminders(invoice, now);
}

// Sorts an invoice's three reminders into future and past. Due on the 10th with now at noon that
// day, the 9th and the 10th are past and are offered to m_missed, while the 11th is scheduled. A
// due date that cannot be read ends it before anything is computed.
void NotificationService::scheduleDueReminders(const InvoiceDueReminder& invoice, const QDateTime& now) {
    const auto dueDate = parseDueDate(invoice.dueDate);
    if (!dueDate) return;
    try {
        const int b = reminderBase(invoice.invoiceId);
        const QTime nine(9, 0);
        // The day before and the day after are calendar days at 09:00.
        const QDateTime before(dueDate->addDays(-1), nine, m_zone), on(*dueDate, nine, m_zone),
            after(dueDate->addDays(1), nine, m_zone);
        // An invoice long overdue (most of a long history) keeps none of its three: its texts
        // are not made.
        const auto kept = [&](const QDateTime& time) { return time >= now || m_missed.wouldKeep(b, time); };
        // One reminder worth keeping is enough to go on; trySchedule() then judges each of the
        // three again by itself.
        if (!kept(before) && !kept(on) && !kept(after)) return;
        const QString amount = CurrencyUtils::formatPlain(invoice.currency, invoice.amount);
        trySchedule(kDueTomorrowBase + b, QStringLiteral("Invoice Due Tomorrow: ") + invoice.invoiceNumber,
                    amount + QStringLiteral(" \u2014 due tomorrow. Remind your customer."), before, now, b);
        trySchedule(kDueTodayBase + b, QStringLiteral("Invoice Due Today: ") + invoice.invoiceNumber,
                    amount + QStringLiteral(" due today. Collect payment now."), on, now, b);
        trySchedule(kOverdueBase + b, QStringLiteral("OVERDUE: ") + invoice.invoiceNumber,
                    amount + QStringLiteral(" is overdue! Follow up immediately."), after, now, b);
    } catch (const std::exception&) {
        // Nothing is logged for a reminder that could not be scheduled.
    }
}

// A time equal to now is still scheduled; only a strictly earlier one is offered as missed. The
// offer is keyed by b and not by id, which makes the three reminders of one invoice compete so
// that only the latest is shown.
void NotificationService::trySchedule(int id, const QString& title, const QString& body, const QDateTime& time,
                                      const QDateTime& now, int b) {
    if (!m_initialized) return;
    if (time < now) {
        m_missed.offer(b, time, {id, title, body, kScheduledPayload});
        return;
    }
    const ScheduledReminder r{id,          title,       body,   kScheduledPayload,
                              time.date(), time.time(), m_zone, ScheduledReminder::Repeat::Never};
    if (!m_scheduler.schedule(r)) m_scheduler.schedule(r);
}

// Works from the invoice id alone by computing the same three ids again. Each is both removed from
// the scheduler and closed on the desktop, since a reminder may be waiting or already on screen.
void NotificationService::cancelInvoiceReminders(const QString& invoiceId) {
    if (!m_initialized) return;
    try {
        const int b = reminderBase(invoiceId);
        for (const int id : {kDueTomorrowBase + b, kDueTodayBase + b, kOverdueBase + b}) {
            // m_plugin is a QPointer, so it turns null by itself once the plugin object is
            // destroyed.
            if (!m_plugin) throw std::runtime_error("the notification plugin is gone");
            m_scheduler.cancel(id);
            m_plugin->close(id);
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("cancelInvoiceReminders: ") + QString::fromUtf8(e.what()));
    }
}

void NotificationService::showNotification(int id, const QString& title, const QString& body,
                                           const QString& payload) {
    showNotifications({{id, title, body, payload}});
}

// Scheduled, missed and immediate notifications all leave through here, so the checks and the
// flood limit hold for each of them. Without a server the batch is logged and not kept for later.
void NotificationService::showNotifications(const QList<LocalNotification>& notifications) {
    if (!m_initialized || notifications.isEmpty()) return;
    if (!m_plugin) {
        log(QStringLiteral("showNotification: the notification plugin is gone"));
        return;
    }
    if (!reachServer()) {
        log(QStringLiteral("[NotificationService] No desktop notification server: %1 notification(s) not shown")
                .arg(notifications.size()));
        return;
    }
    // Twenty are still shown one by one; twenty-one become a single summary.
    if (notifications.size() > kMaxSeparateNotifications) {
        const LocalNotification summary = summaryOf(notifications);
        log(QStringLiteral("[NotificationService] %1 notifications at once: one summary instead").arg(notifications.size()));
        m_plugin->show(summary.id, summary.title, summary.body, summary.payload);
        return;
    }
    for (const LocalNotification& n : notifications) m_plugin->show(n.id, n.title, n.body, n.payload);
}

// Names the first two titles in list order and counts the rest: 25 notifications starting with A
// and B give "A, B and 23 more". With exactly two, the count is left out.
LocalNotification NotificationService::summaryOf(const QList<LocalNotification>& notifications) {
    QStringList named;
    for (int i = 0; i < std::min<qsizetype>(2, notifications.size()); ++i) named << notifications[i].title;
    const qsizetype more = notifications.size() - named.size();
    QString body = named.join(QStringLiteral(", "));
    if (more > 0) body += QStringLiteral(" and %1 more").arg(more);
    body += QStringLiteral(". Open the notification centre to see them all.");
    return {kSummaryId, QStringLiteral("%1 new notifications").arg(notifications.size()), body, kScheduledPayload};
}

// A server missing at start is asked for again each time there is something to show: the bus
// answers at once, and nothing is asked while nothing falls due. (One that answered once is
// reached by its name, so a restarted server is found without asking.)
bool NotificationService::reachServer() {
    // A positive answer is remembered, so the plugin is initialised again only while the last
    // attempt failed.
    if (m_serverReachable) return true;
    m_serverReachable = m_plugin && m_plugin->initialize();
    if (m_serverReachable) log(QStringLiteral("[NotificationService] The desktop notification server answers now"));
    return m_serverReachable;
}

void NotificationService::fire(const QList<ScheduledReminder>& due) {
    m_missed.stamp();  // these were shown while running: the next start must not show them again
    QList<LocalNotification> notifications;
    for (const ScheduledReminder& r : due) notifications.append({r.id, r.title, r.body, r.payload});
    // Passed on as one list, so that reminders falling due together are counted together against
    // the flood limit.
    showNotifications(notifications);
}

// The route is stored before the signal goes out: a receiver can consume it from its slot, and a
// tap that comes while nothing is connected waits for the next consumePendingPayload().
void NotificationService::handleTap(const QString& payload) {
    const QString route = payload.isEmpty() ? kScheduledPayload : payload;
    m_pendingPayload = route;
    emit onNotificationTap(route);
}

// Hands out the route and clears it in one step, so a second call gets nothing until another route
// is set.
std::optional<QString> NotificationService::consumePendingPayload() {
    return std::exchange(m_pendingPayload, std::nullopt);
}

// Only logs: no route is stored and no signal is sent.
void NotificationService::notificationBackgroundHandler(const QString& payload) {
    log(QStringLiteral("[NotificationService] Background notification action: ") + payload);
}

}  // namespace kesto
