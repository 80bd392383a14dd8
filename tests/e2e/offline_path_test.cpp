// The program as a user without the phone edition meets it: the host's own start-up (its
// plugins, the real keychain on a throwaway session bus, the real documents folder in a
// throwaway home) and no sync server at all. From the login's offline link a business is made
// on this computer, a product is added and sold for cash, and the sale shows in the profit and
// loss report, driven only through clicks and key presses. Shots: build/screenshots/e2e_offline_*.png.
#include "app_main.h"
#include "core/database/database_path.h"
#include "core/platform/platform.h"
#include "core/services/cloud_sync_service.h"
#include "features/auth/data/pin_verifier.h"
#include "host/linux/plugin_registration.h"
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTest>
#include <optional>
#include <QTcpServer>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;
using testing::WindowDriver;
using testing::wipeMachine;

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
        startProgram(true);
    }
    void TearDown() override {
        stopProgram();
        wipeMachine();
    }
    // Starts the program as the host does; `fresh` first empties the machine.
    void startProgram(bool fresh) {
        window = std::make_unique<QMainWindow>();
        window->setMinimumSize(960, 600);
        window->resize(1280, 800);
        registerPlugins(*window);
        if (fresh) wipeMachine();
        await(Platform::secureStore().write(CloudSyncService::customBaseUrlKey,
                                            QStringLiteral("http://127.0.0.1:%1/api").arg(tripwire.serverPort())));
        kesto::main(*window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* app = window->findChild<MainApp*>();
        ASSERT_NE(app, nullptr);
        router = &app->router();
        ui.emplace(*window, router, QStringLiteral("e2e_offline"), steps);
    }
    // The window closes as it does when the user quits.
    void stopProgram() {
        if (ui) steps = ui->stepsTaken();
        ui.reset();
        router = nullptr;
        window.reset();
        testing::settle(100);
    }
    // From the login's offline link: a business made on this computer, up to its dashboard.
    void createBusiness(const QString& name) {
        ASSERT_TRUE(ui->waitFor(QStringLiteral("/desktop-login"))) << router->currentLocation().toStdString();
        ui->click(ui->shown<QWidget>(QStringLiteral("createOfflineLink")));
        ASSERT_TRUE(ui->waitFor(QStringLiteral("/onboarding/add"))) << router->currentLocation().toStdString();
        QWidget* form = router->currentPage();
        ui->type(form->findChild<QWidget*>(QStringLiteral("businessName"))->findChild<QLineEdit*>(), name);
        ui->click(form->findChild<QWidget*>(QStringLiteral("createBusiness")));
        ASSERT_TRUE(ui->waitFor(QStringLiteral("/dashboard"))) << router->currentLocation().toStdString();
        ASSERT_TRUE(waitUntil([&] { return ui->showsText(name); }, WindowDriver::longWait));
    }

    QTcpServer tripwire;
    int knocks = 0;
    std::unique_ptr<QMainWindow> window;
    AppRouter* router = nullptr;
    std::optional<WindowDriver> ui;
    int steps = 0;
};

// Made here, the business is the one the next start opens, without a login; with a PIN set,
// the next start asks for it first. The real keychain and data file carry it across.
TEST_F(OfflinePathTest, ABusinessMadeOfflineOpensAgainAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(createBusiness(QStringLiteral("Harbour Bakery")));
    stopProgram();
    startProgram(false);
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/dashboard"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("Harbour Bakery")); }, WindowDriver::longWait));
    ui->shot("reopened");

    // A PIN, set as a user does, then the next start: the lock first, the books after it.
    ui->click(ui->shown<QWidget>(QStringLiteral("NavTile_settings")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/settings")));
    await(Platform::secureStore().write(QStringLiteral("app_pin"), PinVerifier::create(QStringLiteral("4321"), 1000)));
    stopProgram();
    startProgram(false);
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/unlock"))) << router->currentLocation().toStdString();
    EXPECT_FALSE(ui->showsText(QStringLiteral("Harbour Bakery")));
    ui->shot("reopened_locked");
    QTest::keyClicks(router->currentPage(), QStringLiteral("4321"));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/dashboard"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("Harbour Bakery")); }, WindowDriver::longWait));
    ui->shot("reopened_unlocked");

    // Signed out to the login screen, the business is listed there and opens from its button.
    ui->click(ui->shown<QWidget>(QStringLiteral("SignOutButton")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/desktop-login"))) << router->currentLocation().toStdString();
    QWidget* open = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : router->currentPage()->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("openBusiness_"))) open = w;
        return open != nullptr;
    }, WindowDriver::longWait));
    EXPECT_TRUE(ui->showsText(QStringLiteral("Harbour Bakery")));
    ui->shot("login_lists_the_business");
    ui->click(open);
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/dashboard"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("Harbour Bakery")); }, WindowDriver::longWait));
    EXPECT_EQ(knocks, 0) << "the offline path called the sync server";
}

TEST_F(OfflinePathTest, CreatesABusinessFromTheLoginSellsForCashAndSeesItInProfitAndLoss) {
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/desktop-login"))) << router->currentLocation().toStdString();
    ui->shot("login");

    ui->click(ui->shown<QWidget>(QStringLiteral("createOfflineLink")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/onboarding/add"))) << router->currentLocation().toStdString();
    ui->shot("onboarding");
    QWidget* form = router->currentPage();
    ui->type(form->findChild<QWidget*>(QStringLiteral("businessName"))->findChild<QLineEdit*>(), QStringLiteral("Corner Shop"));
    ui->type(form->findChild<QWidget*>(QStringLiteral("ownerName"))->findChild<QLineEdit*>(), QStringLiteral("Sana Iqbal"));
    ui->shot("onboarding_filled");
    ui->click(form->findChild<QWidget*>(QStringLiteral("createBusiness")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/dashboard"))) << router->currentLocation().toStdString();
    // The new business is the current one: its name is in the sidebar, its figures start at 0.
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("Corner Shop")); }, WindowDriver::longWait));
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("PKR 0.00")); }, WindowDriver::longWait));
    ui->shot("dashboard");

    ui->click(ui->shown<QWidget>(QStringLiteral("NavTile_inventory")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/inventory")));
    ui->click(ui->shown<QWidget>(QStringLiteral("addItemButton")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/inventory/create")));
    QWidget* item = router->currentPage();
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{"nameField", "Basmati Rice 5kg"}, {"salePriceField", "1250"}, {"purchasePriceField", "980"}, {"openingStockField", "20"}};
    for (const auto& f : fields) {
        auto* field = item->findChild<QWidget*>(QLatin1String(f.field));
        ASSERT_NE(field, nullptr) << f.field;
        ui->type(field->findChild<QLineEdit*>(), QLatin1String(f.text));
    }
    ui->shot("product_form");
    ui->click(item->findChild<QWidget*>(QStringLiteral("saveItemButton")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/inventory"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("Basmati Rice 5kg")); }, WindowDriver::longWait));
    ui->shot("product_added");

    ui->click(ui->shown<QWidget>(QStringLiteral("NavTile_invoices")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/invoices")));
    ui->click(ui->shown<QAbstractButton>(QStringLiteral("Create Invoice")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/invoices/create")));
    QWidget* invoice = router->currentPage();
    ui->click(invoice->findChild<QWidget*>(QStringLiteral("walkInButton")));
    ui->click(invoice->findChild<QWidget*>(QStringLiteral("cashSegment")));
    ui->click(invoice->findChild<QWidget*>(QStringLiteral("addProductButton")));
    QWidget* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = ui->shown<QWidget>(QStringLiteral("invoiceItemPicker"))) != nullptr; }, WindowDriver::longWait));
    ui->type(picker->findChild<QLineEdit*>(), QStringLiteral("Basmati"));
    CardRow* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = nullptr;
        for (CardRow* r : picker->findChildren<CardRow*>())
            if (r->isVisible()) row = r;
        return row != nullptr;
    }));
    ui->click(row);
    ASSERT_TRUE(waitUntil([&] { return !ui->shown<QWidget>(QStringLiteral("invoiceItemPicker")); }));
    ui->shot("invoice_filled");
    ui->click(invoice->findChild<QWidget*>(QStringLiteral("saveInvoiceButton")));
    ASSERT_TRUE(ui->waitFor(QStringLiteral("/invoices"))) << router->currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return ui->showsText(QStringLiteral("PKR 1250.00")); }, WindowDriver::longWait));  // invoice screens: no grouping
    ui->shot("invoice_saved");

    // The only thing this business ever did is that sale: it is the whole profit.
    const QString net = ui->openProfitAndLoss();
    EXPECT_DOUBLE_EQ(WindowDriver::number(net), 1250) << net.toStdString();
    EXPECT_TRUE(ui->showsText(QStringLiteral("1,250.00")));
    ui->shot("profit_and_loss");
    ui->leaveReport();

    EXPECT_EQ(knocks, 0) << "the offline path called the sync server";
}

}  // namespace
}  // namespace kesto
