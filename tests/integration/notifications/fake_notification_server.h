// A stand-in for the desktop's notification server: owns org.freedesktop.Notifications on the
// session bus from a connection and a thread of its own, records what it is asked and can send the user's clicks.
#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>
#include <optional>

namespace kesto::testing {

class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notified {
        uint id;
        uint replacesId;
        QString appName, summary, body;
        QStringList actions;
    };

    FakeNotificationServer();
    ~FakeNotificationServer() override;

    // False when the name cannot be owned.
    bool start();
    QList<Notified> notified() const;
    QList<uint> closedIds() const;
    // The user clicks the notification: ActionInvoked and NotificationClosed, in the order
    // servers send them or the other way round.
    enum Order { ActionFirst, ClosedFirst };
    void click(uint id, const QString& actionKey = QStringLiteral("default"), Order order = ActionFirst);
    // The user clicks the next notification before the program has the server's answer naming
    // it: its signals go out ahead of the reply to Notify.
    void clickNextBeforeAnswering(Order order);
    // A slow server: while held, each Notify waits (neither recorded nor answered) until release().
    void hold();
    void release();

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    QThread m_thread;
    QDBusConnection m_bus;
    mutable QMutex m_mutex;
    QMutex m_holdMutex;
    QWaitCondition m_released;
    bool m_held = false;
    std::optional<Order> m_clickNext;
    QList<Notified> m_notified;
    QList<uint> m_closed;
    uint m_lastId = 0;
};

}  // namespace kesto::testing
