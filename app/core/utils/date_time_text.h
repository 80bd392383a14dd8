// The two text forms of time that rows store. Business dates are 10 characters, "2026-06-15".
// Creation and posting stamps are local ISO-8601 timestamps with milliseconds and no offset,
// "2026-06-15T10:00:00.000": one form everywhere, so stamps sort and compare as text.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kesto {

// "yyyy-MM-dd".
QString businessDateText(const QDate& date);
// "yyyy-MM-ddTHH:mm:ss.zzz" in local time.
QString localTimestampText(const QDateTime& moment);
// The current local time from the Clock plugin, in the timestamp form.
QString nowTimestampText();
// Today's date from the Clock plugin, in the business date form.
QString todayDateText();

// Reads either form back (a timestamp with or without milliseconds); invalid when it is neither.
QDateTime parseLocalTimestamp(const QString& text);

// A business date's digits as one number, "2026-03-05" as 20260305, which orders as the text
// does; -1 for a text of any other form. The calendar is not checked ("2026-13-45" gives a number).
int businessDateDigits(QStringView text);

}  // namespace kesto
