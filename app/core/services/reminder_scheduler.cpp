/*
 * Reminders live in two structures that must change together: a map by id holding the details, and
 * a set ordered by fire time whose first element decides the next wake-up. Scheduling and
 * cancelling update both, then re-arm the timer, or leave that to the end of an open batch. A
 * timeout runs the poll, which removes due entries, puts repeating ones back at their next time,
 * arms again and hands the due list to the callback.
 */
#include "core/services/reminder_scheduler.h"

#include "core/platform/platform.h"

#include <algorithm>

namespace kesto {
namespace {

constexpr qint64 kMaxWaitMs = 60 * 1000;

void advance(ScheduledReminder& r) {
    if (r.repeat == ScheduledReminder::Repeat::Daily) r.date = r.date.addDays(1);
    else r.date = r.date.addMonths(1);
}

}  // namespace

ReminderScheduler::ReminderScheduler(ShowFn show, QObject* parent) : QObject(parent), m_show(std::move(show)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReminderScheduler::poll);
}

bool ReminderScheduler::schedule(const ScheduledReminder& reminder) {
    const QDateTime at = reminder.fireAt();
    // Returns before anything changes, so an earlier reminder with this id stays pending.
    if (!at.isValid()) return false;
    insert(reminder, at.toMSecsSinceEpoch());
    rearm();
    return true;
}

void ReminderScheduler::insert(const ScheduledReminder& reminder, qint64 fireMs) {
    const auto it = m_reminders.find(reminder.id);
    if (it != m_reminders.end()) {
        // The set is keyed by the old fire time, so this pair must go before the entry is
        // overwritten.
        m_byTime.erase({it->fireMs, reminder.id});
        *it = Entry{reminder, fireMs};
    } else {
        m_reminders.insert(reminder.id, Entry{reminder, fireMs});
    }
    m_byTime.emplace(fireMs, reminder.id);
}

void ReminderScheduler::cancel(int id) {
    const auto it = m_reminders.find(id);
    if (it == m_reminders.end()) return;
    m_byTime.erase({it->fireMs, id});
    m_reminders.erase(it);
    rearm();
}

std::optional<ScheduledReminder> ReminderScheduler::pending(int id) const {
    const auto it = m_reminders.constFind(id);
    if (it == m_reminders.cend()) return std::nullopt;
    return it->reminder;
}

QList<ScheduledReminder> ReminderScheduler::pendingReminders() const {
    QList<ScheduledReminder> all;
    all.reserve(m_reminders.size());
    for (const Entry& e : m_reminders) all.append(e.reminder);
    return all;
}

void ReminderScheduler::poll() {
    const qint64 now = Platform::clock().now().toMSecsSinceEpoch();
    // In time order, and by id among those of the same time.
    QList<int> dueIds;
    while (!m_byTime.empty() && m_byTime.begin()->first <= now) {
        dueIds.append(m_byTime.begin()->second);
        m_byTime.erase(m_byTime.begin());
    }
    QList<ScheduledReminder> due;
    due.reserve(dueIds.size());
    for (const int id : std::as_const(dueIds)) {
        const auto it = m_reminders.find(id);
        // Copied before the date moves on, so the callback sees the occurrence that was due.
        due.append(it->reminder);
        if (it->reminder.repeat == ScheduledReminder::Repeat::Never) {
            m_reminders.erase(it);
            continue;
        }
        // A daily 09:00 reminder due Monday and polled Thursday at 10:00 moves to Friday.
        ScheduledReminder& r = it->reminder;
        while (r.fireAt().toMSecsSinceEpoch() <= now) advance(r);
        it->fireMs = r.fireAt().toMSecsSinceEpoch();
        m_byTime.emplace(it->fireMs, id);
    }
    arm();
    // Called last, when both structures and the timer are already settled.
    if (!due.isEmpty()) m_show(due);
}

void ReminderScheduler::rearm() {
    if (m_batchDepth > 0)
        m_armPending = true;
    else
        arm();
}

void ReminderScheduler::arm() {
    if (m_byTime.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 next = m_byTime.begin()->first;
    // An overdue reminder gives 0; one five minutes away gives 60000, and the poll then finds
    // nothing due and arms again.
    const qint64 wait = std::clamp<qint64>(next - Platform::clock().now().toMSecsSinceEpoch(), 0, kMaxWaitMs);
    m_timer.start(std::chrono::milliseconds(wait));
}

}  // namespace kesto
