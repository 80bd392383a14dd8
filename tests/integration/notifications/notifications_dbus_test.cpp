// The notification service against a notification server on a real (private) session bus.
#include "core/platform/qt/qt_local_notifications.h"
#include "core/services/notification_service.h"
#include "fake_notification_server.h"
#include "kesto_test.h"
#include "wait.h"

#include <gtest/gtest.h>

using kesto::NotificationService;
using kesto::Platform;
using kesto::QtLocalNotifications;
using kesto::testing::FakeNotificationServer;
using kesto::testing::waitUntil;

namespace {

class NotificationsOverDBus : public kesto::testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no D-Bus session bus to test against";
        Platform::setNotifications(std::make_shared<QtLocalNotifications>());
        fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(8, 59));
    }
    // Waits for the n-th Notify call and returns it.
    FakeNotificationServer::Notified notifiedAt(const FakeNotificationServer& server, int n) {
        EXPECT_TRUE(waitUntil([&] { return server.notified().size() > n; }, 20000)) << "no Notify #" << n;
        const auto all = server.notified();
        return all.size() > n ? all[n] : FakeNotificationServer::Notified{};
    }
};

// No server when the program starts: the reminders stay, and the one due after a server has
// come reaches it.
TEST_F(NotificationsOverDBus, WithoutAServerAtStartTheRemindersReachOneThatComesLater) {
    NotificationService service;
    service.initialize();
    EXPECT_TRUE(service.isInitialized());
    EXPECT_FALSE(service.serverReachable());
    EXPECT_TRUE(service.scheduler().pending(NotificationService::kMorningReminderId).has_value());
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(9, 0));
    service.scheduler().poll();  // nobody to show it to

    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(11, 0));
    service.scheduler().poll();
    const auto midday = notifiedAt(server, 0);
    EXPECT_EQ(midday.summary, "Keep Your Business Growing");
    EXPECT_TRUE(service.serverReachable());
    EXPECT_EQ(server.notified().size(), 1) << "the morning one is not shown late";
}

TEST_F(NotificationsOverDBus, ShowsThroughTheServerAndRoutesItsClicks) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    NotificationService service;
    service.initialize();
    ASSERT_TRUE(service.isInitialized());
    QStringList taps;
    QObject::connect(&service, &NotificationService::onNotificationTap, [&](const QString& p) { taps.append(p); });

    service.showNotification(10042, "Stock low", "Only 2 left of Rice 5kg", "/inventory/detail/p1");
    const auto shown = notifiedAt(server, 0);
    EXPECT_EQ(shown.summary, "Stock low");
    EXPECT_EQ(shown.body, "Only 2 left of Rice 5kg");
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_TRUE(shown.actions.contains("default"));

    // A reminder whose time has come goes the same way, with its own texts.
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(9, 0));
    service.scheduler().poll();
    const auto reminder = notifiedAt(server, 1);
    EXPECT_EQ(reminder.summary, "Time to Work and Track Your Business");
    EXPECT_EQ(reminder.body, "Good morning. Start your day by recording your cash, sales, and today's business "
                             "transactions.");
    EXPECT_NE(reminder.id, shown.id);

    // Qt may deliver the close of a clicked notification before the click itself.
    server.click(shown.id, "default", FakeNotificationServer::ClosedFirst);
    ASSERT_TRUE(waitUntil([&] { return taps.size() == 1; }, 20000));
    EXPECT_EQ(taps[0], "/inventory/detail/p1");
    EXPECT_EQ(service.consumePendingPayload(), std::optional<QString>("/inventory/detail/p1"));

    server.click(reminder.id, "other-action");  // only the default action is a tap
    server.click(9999);                         // not one of ours
    service.showNotification(10043, "Sync", "3 new notifications", "/dashboard");
    server.click(notifiedAt(server, 2).id);
    ASSERT_TRUE(waitUntil([&] { return taps.size() >= 2; }, 20000));
    EXPECT_EQ(taps, (QStringList{"/inventory/detail/p1", "/dashboard"}));
}

// The server's signals for a click can reach the program ahead of its answer to Notify (the
// one that names the notification): the click is still a tap, in either order of its signals.
TEST_F(NotificationsOverDBus, AClickThatOvertakesTheServersAnswerIsStillATap) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    NotificationService service;
    service.initialize();
    ASSERT_TRUE(service.isInitialized());
    QStringList taps;
    QObject::connect(&service, &NotificationService::onNotificationTap, [&](const QString& p) { taps.append(p); });

    server.clickNextBeforeAnswering(FakeNotificationServer::ActionFirst);
    service.showNotification(20, "Stock low", "Only 2 left", "/inventory/detail/p1");
    ASSERT_TRUE(waitUntil([&] { return taps.size() == 1; }, 20000));
    server.clickNextBeforeAnswering(FakeNotificationServer::ClosedFirst);
    service.showNotification(21, "Sync", "3 new notifications", "/dashboard");
    ASSERT_TRUE(waitUntil([&] { return taps.size() == 2; }, 20000));
    EXPECT_EQ(taps, (QStringList{"/inventory/detail/p1", "/dashboard"}));

    // The notification it closed is shown anew, not replaced.
    service.showNotification(21, "Sync", "4 new notifications", "/dashboard");
    EXPECT_EQ(notifiedAt(server, 2).replacesId, 0u);
}

TEST_F(NotificationsOverDBus, ShowingAnIdAgainReplacesItAndCancellingClosesIt) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    NotificationService service;
    service.initialize();
    ASSERT_TRUE(service.isInitialized());
    service.scheduleInvoiceDueReminders({.amount = 250,
                                         .currency = "PKR",
                                         .dueDate = "2026-06-15",
                                         .invoiceId = "inv-7",
                                         .invoiceNumber = "INV-2026-0007"});
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(9, 0));
    service.scheduler().poll();
    // 09:00 brings the morning reminder and the invoice's due-today one.
    ASSERT_TRUE(waitUntil([&] { return server.notified().size() == 2; }, 20000));
    const auto all = server.notified();
    const auto due = std::find_if(all.cbegin(), all.cend(), [](const auto& n) { return n.summary.startsWith("Invoice"); });
    ASSERT_NE(due, all.cend());
    EXPECT_EQ(due->summary, "Invoice Due Today: INV-2026-0007");
    EXPECT_EQ(due->body, "PKR 250.00 due today. Collect payment now.");

    const int dueTodayId = 41000 + NotificationService::reminderBase("inv-7");
    service.showNotification(dueTodayId, "Invoice Due Today: INV-2026-0007", "PKR 100.00 due today.", "/notifications");
    EXPECT_EQ(notifiedAt(server, 2).replacesId, due->id);

    service.cancelInvoiceReminders("inv-7");
    ASSERT_TRUE(waitUntil([&] { return server.closedIds().contains(due->id); }, 20000));
    EXPECT_EQ(server.closedIds().size(), 1);
}

TEST_F(NotificationsOverDBus, ASlowServerNeverHoldsUpTheCallerAndCallsForOneIdStayInOrder) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    NotificationService service;
    service.initialize();
    ASSERT_TRUE(service.isInitialized());
    QStringList taps;
    QObject::connect(&service, &NotificationService::onNotificationTap, [&](const QString& p) { taps.append(p); });
    server.hold();

    // The calls return while the server has answered none of them (a call that waited for its
    // answer would time out, and the second show of id 7 would then not know what to replace).
    service.showNotification(7, "Overdue Invoice: INV-1", "Amount due: PKR 10.0", "/invoices/detail/a");
    service.showNotification(7, "Overdue Invoice: INV-1", "Amount due: PKR 20.0", "/invoices/detail/b");
    service.showNotification(8, "Low Stock: Rice", "Only 2 units left.", "/purchases");
    EXPECT_TRUE(server.notified().isEmpty());
    server.release();

    // The second show of id 7 waited for the first's id and replaced it; id 8 went its own way.
    ASSERT_TRUE(waitUntil([&] { return server.notified().size() == 3; }, 20000));
    const auto all = server.notified();
    const auto first = std::find_if(all.begin(), all.end(), [](const auto& n) { return n.body == "Amount due: PKR 10.0"; });
    const auto second = std::find_if(all.begin(), all.end(), [](const auto& n) { return n.body == "Amount due: PKR 20.0"; });
    ASSERT_NE(first, all.end());
    ASSERT_NE(second, all.end());
    EXPECT_LT(first - all.begin(), second - all.begin());
    EXPECT_EQ(first->replacesId, 0u);
    EXPECT_EQ(second->replacesId, first->id);
    server.click(second->id);
    ASSERT_TRUE(waitUntil([&] { return taps.size() == 1; }, 20000));
    EXPECT_EQ(taps[0], "/invoices/detail/b");

    // A close asked for while its show is still on the way closes it once the server answered.
    server.hold();
    service.showNotification(9, "Sync", "3 new", "/dashboard");
    Platform::notifications().close(9);
    server.release();
    ASSERT_TRUE(waitUntil([&] { return server.notified().size() == 4 && !server.closedIds().isEmpty(); }, 20000));
    EXPECT_EQ(server.closedIds(), QList<uint>{server.notified().last().id});
}

}  // namespace
