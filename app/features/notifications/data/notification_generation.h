// The notifications the program derives from the books: one row per condition that holds
// (welcome, the day's reminders, overdue and due-soon invoices, the month's bill reminder,
// today's bank spending, stock levels, a nudge after inactivity). Row ids are fixed by the
// condition, so a condition gives at most one row; a row that exists already is left alone.
#pragma once

#include "core/services/notification_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kesto {

class AppDatabase;
class Connection;

// A desktop notification to raise for a row this pass inserted.
using LocalNotice = LocalNotification;

struct GenerationOutcome {
    // Every open invoice (drafts included) whose due reminders are to be scheduled again.
    QList<InvoiceDueReminder> dueReminders;
    // In the order their rows were inserted.
    QList<LocalNotice> notices;
    // A write failed: the pass ended there (rows written before it stay).
    bool ended = false;
};

// A row the pass would insert, with the notification to raise when it does.
struct NotificationCandidate {
    QString id, type, title, message;
    std::optional<QString> relatedId;
    std::optional<QDateTime> createdAt;  // none: the clock at insert
    std::optional<LocalNotice> notice;
};

struct NotificationCandidates {
    QList<InvoiceDueReminder> dueReminders;
    QList<NotificationCandidate> rows;  // those whose row does not exist yet, in pass order
};

// The reading half of one pass, for `companyId` at the clock value `now` (local time): what
// holds and has no row yet. It only reads, so it may run on a read-only connection.
NotificationCandidates readNotificationCandidates(Connection& c, const AppDatabase& db, const QString& companyId,
                                                  const QDateTime& now);
// The writing half, for some of the candidates (a pass writes them a few at a time, so no job
// holds the database long): each is inserted unless its row exists by now. A failure ends the
// pass and keeps what was written before it. `clock` gives the stamp of rows made "now".
GenerationOutcome writeNotificationRows(Connection& c, const AppDatabase& db, const QString& companyId,
                                        const QList<NotificationCandidate>& rows, const std::function<QDateTime()>& clock);
// Both halves in one job.
GenerationOutcome generateSystemNotifications(Connection& c, const AppDatabase& db, const QString& companyId,
                                              const QDateTime& now, const std::function<QDateTime()>& clock);

// Text of a number as rows and messages show it: shortest form, "1500.0" for a whole number.
QString plainNumberText(double value);

// A stored stamp (local, or with a zone designator from the server); invalid when unreadable.
QDateTime parseNotificationStamp(const QString& text);
// The latest of the stamps that read (parseNotificationStamp); invalid when none does.
QDateTime latestNotificationStamp(const QStringList& stamps);

}  // namespace kesto
