/*
 * Shows notifications through the session bus and maps the caller's ids to those the server
 * assigns. Until initialize() succeeds, show() and close() do nothing. send() makes the call
 * without waiting, and onNotifyFinished() stores the server's id from the reply. Meanwhile,
 * further requests for the same id wait in its entry. Clicks and closings name the server's id:
 * known ones are found in m_payloads, and ones that come before their reply are kept in m_early.
 */
#include "core/platform/qt/qt_local_notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <algorithm>

namespace kesto {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

QtLocalNotifications::QtLocalNotifications(QObject* parent) : LocalNotifications(parent) {}

QtLocalNotifications::~QtLocalNotifications() = default;

bool QtLocalNotifications::initialize() {
    if (m_connected) return true;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    // Asked of the bus itself, which answers at once; the server may be started on demand.
    auto* names = bus.interface();
    const bool running = names->isServiceRegistered(kService).value();
    if (!running && !names->activatableServiceNames().value().contains(kService)) return false;
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
    m_connected = true;
    return true;
}

void QtLocalNotifications::show(int id, const QString& title, const QString& body, const QString& payload) {
    if (!m_connected) return;
    Entry& entry = m_entries[id];
    if (entry.inFlight) {
        // Sent once the server has told the id of the one before, so that it replaces it.
        entry.next = Request{title, body, payload};
        // The last request wins: this show() cancels a close() still waiting. If A is in flight
        // and B and then C are shown, C overwrites B and only C is sent next.
        entry.closeAfter = false;
        return;
    }
    send(id, {title, body, payload});
}

// Must not run while a call for this id is in flight, since the id to replace comes from the
// previous reply; show() and onNotifyFinished() both see to that.
void QtLocalNotifications::send(int id, const Request& request) {
    Entry& entry = m_entries[id];
    // A notification the server already closed cannot be replaced; ask for a new one.
    const uint replaces = m_closedByServer.contains(entry.serverId) ? 0 : entry.serverId;
    auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Arguments follow the order and types of Notify in the freedesktop specification. Actions are
    // pairs of key and label, and "default" is the key onActionInvoked() looks for.
    message << QCoreApplication::applicationName() << replaces << QString() << request.title << request.body
            << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << int(-1);
    entry.inFlight = true;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, callTimeoutMs), this);
    const QString payload = request.payload;
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, id, payload](QDBusPendingCallWatcher* done) { onNotifyFinished(id, payload, done); });
}

void QtLocalNotifications::onNotifyFinished(int id, const QString& payload, QDBusPendingCallWatcher* call) {
    call->deleteLater();
    Entry& entry = m_entries[id];
    // Cleared before the steps below, because close() would otherwise only set closeAfter again
    // and the notification would stay open.
    entry.inFlight = false;
    const QDBusPendingReply<uint> reply = *call;
    Early early;
    if (reply.isError()) {
        // A failed call keeps the earlier server id, so a waiting request can still replace that
        // notification and a waiting close can still close it.
        qDebug() << "[LocalNotifications] Notify failed:" << reply.error().message();
    } else {
        const uint previous = entry.serverId;
        // If the server answers 9 where 7 was shown before, what is stored for 7 goes. With the
        // same id, the insert below just overwrites the payload.
        if (previous != 0 && previous != reply.value()) forget(previous);
        entry.serverId = reply.value();
        m_payloads.insert(entry.serverId, payload);
        early = m_early.take(entry.serverId);
        if (early.closed) m_closedByServer.insert(entry.serverId);
    }
    if (entry.closeAfter) {
        entry.closeAfter = false;
        entry.next.reset();
        // Removes the entry from m_entries, so the reference above must not be used after this
        // call.
        close(id);
    } else if (entry.next) {
        const Request next = *entry.next;
        entry.next.reset();
        send(id, next);
    }
    // Signals about ids none of our calls can still name belong to other programs.
    if (!anyInFlight()) m_early.clear();
    // Emitted last, when the entry is settled, so that a slot may call show() or close() itself.
    if (early.clicked) emit tapped(payload);
}

bool QtLocalNotifications::anyInFlight() const {
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry& e) { return e.inFlight; });
}

void QtLocalNotifications::close(int id) {
    if (!m_connected || !m_entries.contains(id)) return;
    Entry& entry = m_entries[id];
    if (entry.inFlight) {
        entry.next.reset();
        // The server's id for this call is not known yet, so the closing waits for the reply. Any
        // queued request is dropped, as this close() is newer.
        entry.closeAfter = true;
        return;
    }
    const uint serverId = entry.serverId;
    m_entries.remove(id);
    // No Notify call for this id has succeeded, so the server has nothing to close.
    if (serverId == 0) return;
    // Read before forget(), which erases the mark. A notification the server has already closed
    // gets no second request.
    const bool open = !m_closedByServer.contains(serverId);
    forget(serverId);
    if (open) closeOnServer(serverId);
}

void QtLocalNotifications::closeOnServer(uint serverId) {
    auto message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
    message << serverId;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, callTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, call, &QObject::deleteLater);
}

void QtLocalNotifications::forget(uint serverId) {
    m_payloads.remove(serverId);
    m_closedByServer.remove(serverId);
}

void QtLocalNotifications::onActionInvoked(uint serverId, const QString& actionKey) {
    if (actionKey != QLatin1String("default")) return;
    // An unknown id may be that of a call whose reply is still to come, so the click is kept while
    // one is in flight and dropped otherwise.
    if (m_payloads.contains(serverId))
        emit tapped(m_payloads.value(serverId));
    else if (anyInFlight())
        m_early[serverId].clicked = true;
}

void QtLocalNotifications::onClosed(uint serverId, uint) {
    // A click closes the notification too, and its NotificationClosed can be delivered before
    // its ActionInvoked: keep the payload until the id is shown again or closed by us.
    if (m_payloads.contains(serverId))
        m_closedByServer.insert(serverId);
    else if (anyInFlight())
        m_early[serverId].closed = true;
}

}  // namespace kesto
