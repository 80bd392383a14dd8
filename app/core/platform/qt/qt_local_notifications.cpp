#include "core/platform/qt/qt_local_notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>

namespace kesto {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

QtLocalNotifications::QtLocalNotifications(QObject* parent) : LocalNotifications(parent) {}

QtLocalNotifications::~QtLocalNotifications() = default;

bool QtLocalNotifications::initialize() {
    if (m_bus) return true;  // already connected
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    m_bus = new QDBusInterface(kService, kPath, kService, bus, this);
    if (!m_bus->isValid()) {
        delete m_bus;
        m_bus = nullptr;
        return false;
    }
    // Calls block the UI thread; a server that hangs must not freeze the window for long.
    m_bus->setTimeout(3000);
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
    return true;
}

void QtLocalNotifications::show(int id, const QString& title, const QString& body, const QString& payload) {
    if (!m_bus) return;
    const uint previous = m_serverIds.value(id, 0);
    // A notification the server already closed cannot be replaced; ask for a new one.
    const uint replaces = m_closedByServer.contains(previous) ? 0 : previous;
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    QDBusReply<uint> reply = m_bus->call(QStringLiteral("Notify"), QCoreApplication::applicationName(), replaces,
                                         QString(), title, body, actions, QVariantMap(), -1);
    if (!reply.isValid()) {
        qDebug() << "[LocalNotifications] Notify failed:" << reply.error().message();
        return;
    }
    if (previous != 0 && previous != reply.value()) forget(previous);
    m_serverIds.insert(id, reply.value());
    m_payloads.insert(reply.value(), payload);
}

void QtLocalNotifications::close(int id) {
    if (!m_bus || !m_serverIds.contains(id)) return;
    const uint serverId = m_serverIds.take(id);
    const bool open = !m_closedByServer.contains(serverId);
    forget(serverId);
    if (open) m_bus->call(QStringLiteral("CloseNotification"), serverId);
}

void QtLocalNotifications::forget(uint serverId) {
    m_payloads.remove(serverId);
    m_closedByServer.remove(serverId);
}

void QtLocalNotifications::onActionInvoked(uint serverId, const QString& actionKey) {
    if (actionKey != QLatin1String("default") || !m_payloads.contains(serverId)) return;
    emit tapped(m_payloads.value(serverId));
}

void QtLocalNotifications::onClosed(uint serverId, uint) {
    // A click closes the notification too, and its NotificationClosed can be delivered before
    // its ActionInvoked: keep the payload until the id is shown again or closed by us.
    if (m_payloads.contains(serverId)) m_closedByServer.insert(serverId);
}

}  // namespace kesto
