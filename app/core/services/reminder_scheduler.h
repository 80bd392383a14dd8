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

    std::optional<ScheduledReminder> pending(int id) const;
    QList<ScheduledReminder> pendingReminders() const;  // by id

    // Shows what is due by the wall clock and re-arms the timer. The timer calls it; a
    // missed time (the machine slept through it) is shown once, late, and repeats go on
    // from the next time still ahead.
    void poll();

private:
    void arm();

    ShowFn m_show;
    QMap<int, ScheduledReminder> m_reminders;
    QTimer m_timer;
};

}  // namespace kesto
