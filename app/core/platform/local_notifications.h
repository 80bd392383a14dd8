// Showing desktop notifications. Scheduling is the notification service's own work; this
// backend only shows, closes and reports taps (the default action) with their payload.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace kesto {

class LocalNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False when the notification server cannot be reached.
    virtual bool initialize() = 0;
    virtual void show(int id, const QString& title, const QString& body, const QString& payload) = 0;
    virtual void close(int id) = 0;
    // The payload of the notification that launched the program, if any.
    virtual std::optional<QString> launchPayload() const { return std::nullopt; }

signals:
    void tapped(const QString& payload);
};

}  // namespace kesto
