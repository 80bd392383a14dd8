// Desktop notifications through the freedesktop notification server on the session bus.
// Every call to the server is asynchronous: a slow or hung server never holds up the window.
// Calls for one notification id stay in order (a show waits for the reply of the one before,
// so it can replace it; a close waits for the server's id).
#pragma once

#include "core/platform/local_notifications.h"

#include <QHash>
#include <QSet>
#include <optional>

class QDBusPendingCallWatcher;

namespace kesto {

class QtLocalNotifications : public LocalNotifications {
    Q_OBJECT
public:
    explicit QtLocalNotifications(QObject* parent = nullptr);
    ~QtLocalNotifications() override;
    bool initialize() override;
    void show(int id, const QString& title, const QString& body, const QString& payload) override;
    void close(int id) override;

    // A server that does not answer within this is given up on (the notification is dropped).
    static constexpr int callTimeoutMs = 5000;

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onClosed(uint serverId, uint reason);

private:
    struct Request {
        QString title, body, payload;
    };
    struct Entry {
        uint serverId = 0;  // 0: none on screen (or not known yet)
        bool inFlight = false;
        std::optional<Request> next;  // a show asked for while one was in flight
        bool closeAfter = false;      // a close asked for while one was in flight
    };
    void send(int id, const Request& request);
    void onNotifyFinished(int id, const QString& payload, QDBusPendingCallWatcher* call);
    void closeOnServer(uint serverId);
    void forget(uint serverId);
    bool anyInFlight() const;

    // A click or close for an id the server has not told us yet (its signal can overtake the
    // reply to Notify): kept while a Notify is in flight, applied when its reply names the id.
    struct Early {
        bool clicked = false;
        bool closed = false;
    };

    bool m_connected = false;
    QHash<int, Entry> m_entries;      // our id -> its state
    QHash<uint, QString> m_payloads;  // server's id -> payload
    QSet<uint> m_closedByServer;
    QHash<uint, Early> m_early;  // server's id -> what came before its Notify's reply
};

}  // namespace kesto
