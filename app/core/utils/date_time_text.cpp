/*
 * Writes and reads the stored texts of dates and moments with fixed patterns, independent of the
 * locale. Both "now" functions take the time from the platform's clock, so replacing that clock
 * moves them together.
 */
#include "core/utils/date_time_text.h"

#include "core/platform/platform.h"

namespace kesto {

QString businessDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString localTimestampText(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString nowTimestampText() { return localTimestampText(Platform::clock().now()); }

QString todayDateText() { return businessDateText(Platform::clock().now().toLocalTime().date()); }

QDateTime parseLocalTimestamp(const QString& text) {
    // A pattern must match the whole text, so the formats do not compete. A bare date becomes the
    // start of that day.
    for (const char* format : {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid()) return t;
    }
    return {};
}

int businessDateDigits(QStringView text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return -1;
    int day = 0;
    // Skips the dashes at 4 and 7. Eight digits reach at most 99999999, which fits an int.
    for (const int at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t digit = text[at].unicode();
        if (digit < u'0' || digit > u'9') return -1;
        day = day * 10 + (digit - u'0');
    }
    return day;
}

}  // namespace kesto
