// Desktop notifications through the freedesktop notification server on the session bus.
#pragma once

#include "core/platform/local_notifications.h"

#include <QHash>
#include <QSet>

class QDBusInterface;

namespace kesto {

class QtLocalNotifications : public LocalNotifications {
    Q_OBJECT
public:
    explicit QtLocalNotifications(QObject* parent = nullptr);
    ~QtLocalNotifications() override;
    bool initialize() override;
    void show(int id, const QString& title, const QString& body, const QString& payload) override;
    void close(int id) override;

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onClosed(uint serverId, uint reason);

private:
    void forget(uint serverId);

    QDBusInterface* m_bus = nullptr;
    QHash<int, uint> m_serverIds;     // our id -> server's id
    QHash<uint, QString> m_payloads;  // server's id -> payload
    QSet<uint> m_closedByServer;
};

}  // namespace kesto
