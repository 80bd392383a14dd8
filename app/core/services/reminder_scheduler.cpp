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
    if (!reminder.fireAt().isValid()) return false;
    m_reminders.insert(reminder.id, reminder);
    arm();
    return true;
}

void ReminderScheduler::cancel(int id) {
    if (m_reminders.remove(id) > 0) arm();
}

std::optional<ScheduledReminder> ReminderScheduler::pending(int id) const {
    const auto it = m_reminders.constFind(id);
    if (it == m_reminders.cend()) return std::nullopt;
    return *it;
}

QList<ScheduledReminder> ReminderScheduler::pendingReminders() const { return m_reminders.values(); }

void ReminderScheduler::poll() {
    const QDateTime now = Platform::clock().now();
    QList<ScheduledReminder> due;
    for (auto it = m_reminders.begin(); it != m_reminders.end();) {
        if (it->fireAt() > now) {
            ++it;
            continue;
        }
        due.append(*it);
        if (it->repeat == ScheduledReminder::Repeat::Never) {
            it = m_reminders.erase(it);
            continue;
        }
        while (it->fireAt() <= now) advance(*it);
        ++it;
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const ScheduledReminder& a, const ScheduledReminder& b) { return a.fireAt() < b.fireAt(); });
    arm();
    if (!due.isEmpty()) m_show(due);
}

void ReminderScheduler::arm() {
    if (m_reminders.isEmpty()) {
        m_timer.stop();
        return;
    }
    QDateTime next;
    for (const auto& r : std::as_const(m_reminders))
        if (!next.isValid() || r.fireAt() < next) next = r.fireAt();
    const qint64 wait = std::clamp<qint64>(Platform::clock().now().msecsTo(next), 0, kMaxWaitMs);
    m_timer.start(std::chrono::milliseconds(wait));
}

}  // namespace kesto
