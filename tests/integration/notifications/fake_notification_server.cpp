/*
 * Answers notification calls on a thread of its own, so a waiting call does not stop the test.
 * Notify runs on that thread and records under m_mutex, while the test reads copies through
 * notified() and closedIds(). A second mutex with a wait condition lets hold() stop Notify without
 * blocking those readers. start() has to succeed before calls can arrive, and the destructor
 * undoes it.
 */
#include "fake_notification_server.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <utility>

namespace kesto::testing {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

FakeNotificationServer::FakeNotificationServer()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notification-server"))) {}

FakeNotificationServer::~FakeNotificationServer() {
    release();  // a test that stopped early leaves no call waiting
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kService);
    QDBusConnection::disconnectFromBus(m_bus.name());
    // quit() only asks the event loop to end; wait() makes sure no slot still uses the members
    // about to be destroyed.
    m_thread.quit();
    m_thread.wait();
}

bool FakeNotificationServer::start() {
    if (!m_bus.isConnected()) return false;
    // Moved before it is registered, so calls run on the server's thread. The object is registered
    // before the name, so whoever sees the name finds the object.
    moveToThread(&m_thread);
    m_thread.start();
    return m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && m_bus.registerService(kService);
}

QList<FakeNotificationServer::Notified> FakeNotificationServer::notified() const {
    QMutexLocker lock(&m_mutex);
    return m_notified;
}

QList<uint> FakeNotificationServer::closedIds() const {
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

void FakeNotificationServer::clickNextBeforeAnswering(Order order) {
    QMutexLocker lock(&m_mutex);
    m_clickNext = order;
}

// Takes no lock, because Notify calls it while already holding m_mutex, which is not recursive.
void FakeNotificationServer::click(uint id, const QString& actionKey, Order order) {
    auto invoked = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    invoked << id << actionKey;
    auto closed = QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
    closed << id << uint(2);  // dismissed by the user
    if (order == ClosedFirst) std::swap(invoked, closed);
    m_bus.send(invoked);
    m_bus.send(closed);
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                                    const QString& body, const QStringList& actions, const QVariantMap&, int) {
    {
        // Freed before m_mutex is taken, so a held call never blocks notified(). The loop checks
        // m_held again after each wake.
        QMutexLocker hold(&m_holdMutex);
        while (m_held) m_released.wait(&m_holdMutex);
    }
    QMutexLocker lock(&m_mutex);
    // A first call with replacesId 0 gets 1, the next 2; one with replacesId 1 keeps 1 and leaves
    // the counter alone.
    const uint id = replacesId != 0 ? replacesId : ++m_lastId;
    // Answered before it is recorded: a test that sees the call may click at once, and the
    // click must not reach the program ahead of the id it is about.
    setDelayedReply(true);
    if (const auto order = std::exchange(m_clickNext, std::nullopt)) click(id, QStringLiteral("default"), *order);
    m_bus.send(message().createReply(QVariant::fromValue(id)));
    m_notified.append({id, replacesId, appName, summary, body, actions});
    return id;
}

void FakeNotificationServer::hold() {
    QMutexLocker lock(&m_holdMutex);
    m_held = true;
}

void FakeNotificationServer::release() {
    QMutexLocker lock(&m_holdMutex);
    m_held = false;
    m_released.wakeAll();
}

void FakeNotificationServer::CloseNotification(uint id) {
    QMutexLocker lock(&m_mutex);
    m_closed.append(id);
}

QStringList FakeNotificationServer::GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

// Qt sends the return value as the first reply argument and the reference parameters after it.
QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("Kesto tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notification-server");
}

}  // namespace kesto::testing
