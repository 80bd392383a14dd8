/*
 * Decides which past reminders get a late showing and hands them over in one batch. begin() fixes
 * the window from the previous run's stamp to this start; offer() tests each reminder with
 * wouldKeep() and parks one per key, and a queued flush() passes the parked ones to m_show.
 * begin() has to come first: without m_closedSince every offer is refused.
 */
#include "core/services/missed_reminders.h"

#include "core/platform/platform.h"
#include "core/services/notification_service.h"

#include <QDebug>
#include <algorithm>

namespace kesto {

MissedReminders::MissedReminders(ShowFn show, QObject* parent) : QObject(parent), m_show(std::move(show)) {
    m_stampTimer.setInterval(stampIntervalMs);
    connect(&m_stampTimer, &QTimer::timeout, this, &MissedReminders::stamp);
}

void MissedReminders::begin(const QDateTime& now) {
    if (m_begun) return;
    m_begun = true;
    m_startedAt = now;
    try {
        const QDateTime seen =
            QDateTime::fromString(Platform::preferences().string(seenAtKey), Qt::ISODateWithMs);
        // A stamp not earlier than now, as after the clock was set back, is ignored, and nothing
        // counts as missed.
        if (seen.isValid() && seen < now) m_closedSince = seen;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[NotificationService] No stamp of the last run: " + QString::fromUtf8(e.what());
    }
    // Only after the old stamp has been read, because this overwrites it.
    stamp();
    m_stampTimer.start();
}

void MissedReminders::stamp() {
    if (!m_begun) return;
    try {
        Platform::preferences().setValue(seenAtKey, Platform::clock().now().toUTC().toString(Qt::ISODateWithMs));
    } catch (const std::exception&) {
        // Without a store the next start simply finds nothing missed.
    }
}

bool MissedReminders::wouldKeep(int key, const QDateTime& time) const {
    // Only what fell between the last run and this start: what fell due since was shown by
    // the running scheduler, or came after the reminder's own time.
    if (!m_closedSince || time <= *m_closedSince || time > m_startedAt) return false;
    // With the 5th already shown for a key, the 4th is refused but the 6th still passes.
    if (const auto shown = m_shownAt.constFind(key); shown != m_shownAt.cend() && *shown >= time) return false;
    const auto it = m_waiting.constFind(key);
    return it == m_waiting.cend() || it->time < time;
}

void MissedReminders::offer(int key, const QDateTime& time, const LocalNotification& n) {
    if (!wouldKeep(key, time)) return;
    // The first offer into an empty map queues the flush; later ones in the same pass join it.
    if (m_waiting.isEmpty()) QTimer::singleShot(0, this, &MissedReminders::flush);
    m_waiting.insert(key, {key, time, n.id, n.title, n.body, n.payload});
}

void MissedReminders::flush() {
    QList<Waiting> waiting = m_waiting.values();
    m_waiting.clear();
    std::stable_sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) { return a.time < b.time; });
    QList<LocalNotification> notices;
    for (const Waiting& w : waiting) {
        m_shownAt.insert(w.key, w.time);
        notices.append({w.id, w.title, w.body, w.payload});
    }
    if (notices.isEmpty()) return;
    qDebug().noquote() << QStringLiteral("[NotificationService] %1 reminder(s) fell due while the program was closed")
                              .arg(notices.size());
    m_show(notices);
}

}  // namespace kesto
