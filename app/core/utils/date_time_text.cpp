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
    for (const char* format : {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid()) return t;
    }
    return {};
}

}  // namespace kesto
