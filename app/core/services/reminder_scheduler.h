// Fires notifications at wall-clock times while the program runs. Linux has no system
// scheduler for desktop notifications, so the program keeps its own: one timer, armed for the
// next reminder but never longer than a minute, because a QTimer counts monotonic time and
// knows nothing of suspend or of the clock being set. Each wake-up compares the wall clock.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTime>
#include <QTimeZone>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>
#include <utility>

namespace kesto {

struct ScheduledReminder {
    enum class Repeat { Never, Daily, Monthly };

    int id = 0;
    QString title, body, payload;
    // Wall-clock date and time in the zone; repeats keep the time of day across
    // daylight-saving changes because they step the date, not a number of hours.
    QDate date;
    QTime time;
    QTimeZone zone;
    Repeat repeat = Repeat::Never;

    QDateTime fireAt() const { return QDateTime(date, time, zone); }
};

class ReminderScheduler : public QObject {
    Q_OBJECT
public:
    // Gets every reminder one wake-up found due, in time order: the caller decides how many
    // notifications that makes.
    using ShowFn = std::function<void(const QList<ScheduledReminder>&)>;

    explicit ReminderScheduler(ShowFn show, QObject* parent = nullptr);

    // Replaces any reminder with the same id. False when the time is not a valid one.
    bool schedule(const ScheduledReminder& reminder);
    void cancel(int id);

    // While one lives, schedules and cancels only record: the timer is armed once, when the
    // last one ends, so a pass over thousands of invoices costs a map insert each.
    class Batch {
    public:
        explicit Batch(ReminderScheduler& scheduler) : m_scheduler(scheduler) { ++m_scheduler.m_batchDepth; }
        ~Batch() {
            if (--m_scheduler.m_batchDepth == 0 && std::exchange(m_scheduler.m_armPending, false)) m_scheduler.arm();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ReminderScheduler& m_scheduler;
    };

    std::optional<ScheduledReminder> pending(int id) const;
    QList<ScheduledReminder> pendingReminders() const;  // by id

    // Shows what is due by the wall clock and re-arms the timer. The timer calls it; a
    // missed time (the machine slept through it) is shown once, late, and repeats go on
    // from the next time still ahead.
    void poll();

private:
    struct Entry {
        ScheduledReminder reminder;
        qint64 fireMs = 0;  // fireAt() in milliseconds since the epoch, worked out once
    };

    void insert(const ScheduledReminder& reminder, qint64 fireMs);
    void arm();
    void rearm();

    ShowFn m_show;
    QMap<int, Entry> m_reminders;
    std::set<std::pair<qint64, int>> m_byTime;  // (fire time, id): the next one is the first
    int m_batchDepth = 0;
    bool m_armPending = false;
    QTimer m_timer;
};

}  // namespace kesto
