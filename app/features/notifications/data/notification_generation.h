// The notifications the program derives from the books: one row per condition that holds
// (welcome, the day's reminders, overdue and due-soon invoices, the month's bill reminder,
// today's bank spending, stock levels, a nudge after inactivity). Row ids are fixed by the
// condition, so a condition gives at most one row; a row that exists already is left alone.
#pragma once

#include "core/services/notification_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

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
};

// The database part of one pass, for `companyId` at the clock value `now` (local time).
// Rows are written one by one: a failure ends the pass and keeps what was written before it.
// `clock` gives the stamp of rows made "now" (read again for each insert).
GenerationOutcome generateSystemNotifications(Connection& c, const AppDatabase& db, const QString& companyId,
                                              const QDateTime& now, const std::function<QDateTime()>& clock);

// Text of a number as rows and messages show it: shortest form, "1500.0" for a whole number.
QString plainNumberText(double value);

// A stored stamp (local, or with a zone designator from the server); invalid when unreadable.
QDateTime parseNotificationStamp(const QString& text);
// The latest of the stamps that read (parseNotificationStamp); invalid when none does.
QDateTime latestNotificationStamp(const QStringList& stamps);

}  // namespace kesto
