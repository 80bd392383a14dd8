// The reminders that fell due while the program was closed. Linux keeps no desktop
// notification for a program that is not running, so this stands in for the system's
// scheduler: the program stamps the wall time while it runs, and at the next start an invoice
// reminder whose time lies between that stamp and the start is shown once, late. A first start
// (no stamp yet) finds none missed.
//
//   m_missed.begin(now);                          // once, at start
//   if (time < now) { m_missed.offer(key, time, notice); return; }
#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace kesto {

struct LocalNotification;

class MissedReminders : public QObject {
    Q_OBJECT
public:
    // The preferences key of the last wall time the program was seen running (UTC).
    static inline const QString seenAtKey = QStringLiteral("kesto_reminders_seen_at");
    // How often the running program renews its stamp.
    static constexpr int stampIntervalMs = 60 * 1000;

    using ShowFn = std::function<void(const QList<LocalNotification>&)>;
    explicit MissedReminders(ShowFn show, QObject* parent = nullptr);

    // Reads the previous run's stamp (the start of the closed spell), stamps `now` and keeps
    // stamping while the program runs. Only the first call counts.
    void begin(const QDateTime& now);
    // A reminder whose time has passed. Shown (soon after, with the others offered meanwhile)
    // when the time fell while the program was closed and it has not been shown in this run.
    // Of several offered under one key (an invoice's three), only the latest is shown.
    void offer(int key, const QDateTime& time, const LocalNotification& notification);
    // Whether offer() would keep a reminder of `key` at `time`: a caller may skip making its
    // texts when not (a long history's reminders fell long before the last run).
    bool wouldKeep(int key, const QDateTime& time) const;

    std::optional<QDateTime> closedSince() const { return m_closedSince; }
    // Stamps the wall time now (after begin): what fired by now was seen running.
    void stamp();

private:
    void flush();

    ShowFn m_show;
    bool m_begun = false;
    std::optional<QDateTime> m_closedSince;
    QDateTime m_startedAt;
    QTimer m_stampTimer;
    struct Waiting {
        int key = 0;
        QDateTime time;
        int id = 0;
        QString title, body, payload;
    };
    QMap<int, Waiting> m_waiting;    // by key
    QMap<int, QDateTime> m_shownAt;  // by key: the time of the one shown in this run
};

}  // namespace kesto
