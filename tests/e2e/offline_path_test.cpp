// The program as a user without the phone edition meets it: the host's own start-up (its
// plugins, the real keychain on a throwaway session bus, the real documents folder in a
// throwaway home) and no sync server at all. From the login's offline link a business is made
// on this computer, a product is added and sold for cash, and the sale shows in the profit and
// loss report, driven only through clicks and key presses. Shots: build/screenshots/e2e_offline_*.png.
#include "app_main.h"
#include "core/platform/platform.h"
#include "core/services/cloud_sync_service.h"
#include "host/linux/plugin_registration.h"
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTcpServer>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;
using testing::WindowDriver;

class OfflinePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir shots(QStringLiteral(KESTO_SCREENSHOT_DIR));
        for (const QString& old : shots.entryList({QStringLiteral("e2e_offline_*.png")}, QDir::Files)) shots.remove(old);
        // Not a sync server: a port that only counts who knocks, so a call to the server on
        // this path fails the test instead of reaching out to the compiled-in host.
        ASSERT_TRUE(tripwire.listen(QHostAddress::LocalHost));
        QObject::connect(&tripwire, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = tripwire.nextPendingConnection()) {
                ++knocks;
                s->close();
                s->deleteLater();
            }
        });
        window.setMinimumSize(960, 600);
        window.resize(1280, 800);
        registerPlugins(window);
        await(Platform::secureStore().write(CloudSyncService::customBaseUrlKey,
                                            QStringLiteral("http://127.0.0.1:%1/api").arg(tripwire.serverPort())));
        kesto::main(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* app = window.findChild<MainApp*>();
        ASSERT_NE(app, nullptr);
        router = &app->router();
    }

    QTcpServer tripwire;
    int knocks = 0;
    QMainWindow window;
    AppRouter* router = nullptr;
    WindowDriver ui{window, router, QStringLiteral("e2e_offline")};
};

TEST_F(OfflinePathTest, CreatesABusinessFromTheLoginSellsForCashAndSeesItInProfitAndLoss) {
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/desktop-login"))) << router->currentLocation().toStdString();
    ui.shot("login");

    ui.click(ui.shown<QWidget>(QStringLiteral("createOfflineLink")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/onboarding/add"))) << router->currentLocation().toStdString();
    ui.shot("onboarding");
    QWidget* form = router->currentPage();
    ui.type(form->findChild<QWidget*>(QStringLiteral("businessName"))->findChild<QLineEdit*>(), QStringLiteral("Corner Shop"));
    ui.type(form->findChild<QWidget*>(QStringLiteral("ownerName"))->findChild<QLineEdit*>(), QStringLiteral("Sana Iqbal"));
    ui.shot("onboarding_filled");
    ui.click(form->findChild<QWidget*>(QStringLiteral("createBusiness")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/dashboard"))) << router->currentLocation().toStdString();
    // The new business is the current one: its name is in the sidebar, its figures start at 0.
    EXPECT_TRUE(waitUntil([&] { return ui.showsText(QStringLiteral("Corner Shop")); }, WindowDriver::longWait));
    EXPECT_TRUE(waitUntil([&] { return ui.showsText(QStringLiteral("PKR 0.00")); }, WindowDriver::longWait));
    ui.shot("dashboard");

    ui.click(ui.shown<QWidget>(QStringLiteral("NavTile_inventory")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/inventory")));
    ui.click(ui.shown<QWidget>(QStringLiteral("addItemButton")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/inventory/create")));
    QWidget* item = router->currentPage();
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{"nameField", "Basmati Rice 5kg"}, {"salePriceField", "1250"}, {"purchasePriceField", "980"}, {"openingStockField", "20"}};
    for (const auto& f : fields) {
        auto* field = item->findChild<QWidget*>(QLatin1String(f.field));
        ASSERT_NE(field, nullptr) << f.field;
        ui.type(field->findChild<QLineEdit*>(), QLatin1String(f.text));
    }
    ui.shot("product_form");
    ui.click(item->findChild<QWidget*>(QStringLiteral("saveItemButton")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/inventory"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui.showsText(QStringLiteral("Basmati Rice 5kg")); }, WindowDriver::longWait));
    ui.shot("product_added");

    ui.click(ui.shown<QWidget>(QStringLiteral("NavTile_invoices")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/invoices")));
    ui.click(ui.shown<QAbstractButton>(QStringLiteral("Create Invoice")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/invoices/create")));
    QWidget* invoice = router->currentPage();
    ui.click(invoice->findChild<QWidget*>(QStringLiteral("walkInButton")));
    ui.click(invoice->findChild<QWidget*>(QStringLiteral("cashSegment")));
    ui.click(invoice->findChild<QWidget*>(QStringLiteral("addProductButton")));
    QWidget* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = ui.shown<QWidget>(QStringLiteral("invoiceItemPicker"))) != nullptr; }, WindowDriver::longWait));
    ui.type(picker->findChild<QLineEdit*>(), QStringLiteral("Basmati"));
    CardRow* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = nullptr;
        for (CardRow* r : picker->findChildren<CardRow*>())
            if (r->isVisible()) row = r;
        return row != nullptr;
    }));
    ui.click(row);
    ASSERT_TRUE(waitUntil([&] { return !ui.shown<QWidget>(QStringLiteral("invoiceItemPicker")); }));
    ui.shot("invoice_filled");
    ui.click(invoice->findChild<QWidget*>(QStringLiteral("saveInvoiceButton")));
    ASSERT_TRUE(ui.waitFor(QStringLiteral("/invoices"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui.showsText(QStringLiteral("PKR 1250.00")); }, WindowDriver::longWait));  // invoice screens: no grouping
    ui.shot("invoice_saved");

    // The only thing this business ever did is that sale: it is the whole profit.
    const QString net = ui.openProfitAndLoss();
    EXPECT_DOUBLE_EQ(WindowDriver::number(net), 1250) << net.toStdString();
    EXPECT_TRUE(ui.showsText(QStringLiteral("1,250.00")));
    ui.shot("profit_and_loss");
    ui.leaveReport();

    EXPECT_EQ(knocks, 0) << "the offline path called the sync server";
}

}  // namespace
}  // namespace kesto
