// The whole way of a generated notification: the centre's pass finds an overdue invoice, the
// desktop shows it through a notification server on a private session bus, and its click
// opens the invoice in the program's window.
#include "app_main.h"
#include "core/database/app_database.h"
#include "core/platform/qt/qt_local_notifications.h"
#include "core/routing/app_router.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "features/auth/data/account_service.h"
#include "features/notifications/data/notifications_notifier.h"
#include "fake_notification_server.h"
#include "kesto_test.h"
#include "wait.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::await;
using testing::FakeNotificationServer;
using testing::settle;
using testing::waitUntil;

class NotificationCentreOverDBus : public testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        // Without a bus address the test is skipped rather than failed. TearDown still runs after
        // a skip, which is why it must cope with app, window and service being null.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no D-Bus session bus to test against";
        Platform::setNotifications(std::make_shared<QtLocalNotifications>());
        // Five days past the due date of 2026-06-10 that the test inserts, so the invoice counts
        // as overdue whatever the real date is.
        fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    }
    void TearDown() override {
        // The database is fetched through app before the window is destroyed, as app is not
        // touched after that. It stays null when the test stopped before app was made or never
        // read databaseProvider.
        std::shared_ptr<AppDatabase> db = app && app->cells().exists(databaseProvider) ? app->cells().read(databaseProvider) : nullptr;
        window.reset();
        // A count of 1 means this local copy is the last owner, so work still holding the database
        // has let go. Only then is it released, and the service goes after the window because app
        // was given a raw pointer to it.
        if (db) waitUntil([&] { return db.use_count() == 1; });
        db.reset();
        service.reset();
        KestoTest::TearDown();
    }
    QList<FakeNotificationServer::Notified> about(const QString& summary) {
        QList<FakeNotificationServer::Notified> out;
        for (const auto& n : server.notified())
            if (n.summary == summary) out << n;
        return out;
    }

    FakeNotificationServer server;
    std::unique_ptr<NotificationService> service;
    std::unique_ptr<QMainWindow> window;
    MainApp* app = nullptr;
};

TEST_F(NotificationCentreOverDBus, ANewOverdueInvoiceIsShownOnceAndItsClickOpensIt) {
    ASSERT_TRUE(server.start());
    service = std::make_unique<NotificationService>();
    service->initialize();
    ASSERT_TRUE(service->isInitialized());
    window = std::make_unique<QMainWindow>();
    app = new MainApp(*window, fakes.preferences.get(), service.get());
    window->resize(1280, 800);
    window->show();
    app->router().go("/dashboard");

    auto db = app->cells().read(databaseProvider);
    await(db->run([](Connection& c) {
        c.execute("INSERT INTO companies (id, name, created_at) VALUES ('c1', 'Green Valley', '2026-06-14T18:00:00.000')");
        c.execute("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, total, currency,"
                  " created_by, created_at) VALUES ('inv-7', 'c1', 'INV-0007', 'cu', '2026-06-01', '2026-06-10', 'sent', 250, 'PKR', 'u',"
                  " '2026-06-14T18:00:00.000')");
    }));
    fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "c1");

    auto& centre = app->cells().notifier(notificationsProvider("c1"));
    await(centre.generation());
    // The pass being finished does not mean the server has heard of it: the Notify call travels
    // over the bus, so its arrival is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return about("Overdue Invoice: INV-0007").size() == 1; }, 20000));
    const auto shown = about("Overdue Invoice: INV-0007").first();
    EXPECT_EQ(shown.body, "Amount due: PKR 250.0");

    // A second pass (a refresh of the list) finds the row and shows nothing again.
    app->cells().invalidate(notificationPassesProvider("c1"));
    await(app->cells().notifier(notificationsProvider("c1")).generation());
    // A repeat that must not come cannot be waited for, so time is given for one to arrive before
    // the count is taken.
    settle(300);
    EXPECT_EQ(about("Overdue Invoice: INV-0007").size(), 1);

    // Minimised first, so that the last check shows the click brought the window back.
    window->setWindowState(Qt::WindowMinimized);
    server.click(shown.id);
    ASSERT_TRUE(waitUntil([&] { return app->router().currentLocation() == "/invoices/detail/inv-7"; }, 20000));
    EXPECT_FALSE(window->isMinimized());
}

}  // namespace
}  // namespace kesto
