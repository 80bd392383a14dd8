// How a notification row reads and where it leads: its timestamp line and the page a click
// opens. Kept apart from the screen so both can be checked without a window.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kesto {

// "Today, 09:00 AM", "Yesterday, 11:50 PM" or "Mar 31, 2026 • 11:50 PM" for a stored stamp
// seen at `now`; empty when the stamp does not read. A stamp with a zone shows its own clock.
QString notificationTimestamp(const QString& createdAt, const QDateTime& now);

struct NotificationTarget {
    QString location;
    bool push = true;  // false: replace the location
    friend bool operator==(const NotificationTarget&, const NotificationTarget&) = default;
};

// The page a click on a row of `type` opens. A related id enters a route only when it is a
// plain id (letters, digits, "_" and "-"); otherwise the list of its kind opens.
NotificationTarget notificationTarget(const QString& type, const std::optional<QString>& relatedId);

}  // namespace kesto
