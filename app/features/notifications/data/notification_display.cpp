/*
 * Maps a stored stamp to the text of a notification row and a row's type to the page it opens.
 * Both functions work from their arguments alone; the current time is passed in, so a result can
 * be repeated.
 */
#include "features/notifications/data/notification_display.h"

#include "features/notifications/data/notification_generation.h"

#include <QLocale>
#include <QRegularExpression>

namespace kesto {

QString notificationTimestamp(const QString& createdAt, const QDateTime& now) {
    const QDateTime stamp = parseNotificationStamp(createdAt);
    if (!stamp.isValid()) return {};
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString time = english.toString(stamp, QStringLiteral("hh:mm AP"));
    // Whole days of 24 hours, cut off towards zero. Less than one day can still cross midnight:
    // 11:50 PM on the 14th seen at 9:00 AM on the 15th gives 0, so the day numbers are compared
    // too, and that stamp reads "Yesterday".
    const qint64 days = stamp.secsTo(now) / 86400;
    const int today = now.date().day();
    const int day = stamp.date().day();
    if (days == 0 && day == today) return QStringLiteral("Today, ") + time;
    if (days <= 1 && today - day == 1) return QStringLiteral("Yesterday, ") + time;
    return english.toString(stamp, QStringLiteral("MMM d, yyyy \u2022 hh:mm AP"));
}

NotificationTarget notificationTarget(const QString& type, const std::optional<QString>& relatedId) {
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A missing or empty id, or one like "a/b", fails here, and the list is opened.
    const bool present = relatedId && plainId.match(*relatedId).hasMatch();
    const auto detailOr = [&](const char* detail, const char* list) {
        return NotificationTarget{present ? QLatin1String(detail) + *relatedId : QString::fromLatin1(list)};
    };
    if (type == QLatin1String("invoice_overdue") || type == QLatin1String("invoice_due_soon"))
        return detailOr("/invoices/detail/", "/invoices");
    if (type == QLatin1String("bank_daily")) return detailOr("/banking/detail/", "/banking");
    if (type == QLatin1String("bill_due_soon")) return detailOr("/purchases/detail/", "/purchases");
    if (type == QLatin1String("daily_morning")) return {QStringLiteral("/invoices/create")};
    if (type == QLatin1String("daily_midday")) return {QStringLiteral("/expenses/create")};
    if (type == QLatin1String("daily_evening") || type == QLatin1String("daily_summary")) return {QStringLiteral("/reports")};
    if (type == QLatin1String("monthly_reminder")) return {QStringLiteral("/expenses")};
    if (type == QLatin1String("stock_alert")) return {QStringLiteral("/purchases")};
    // An unknown type leads to the dashboard and replaces the current location.
    return {QStringLiteral("/dashboard"), false};
}

}  // namespace kesto
