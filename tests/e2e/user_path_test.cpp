// The program as a user meets it: the host's own start-up (its plugins, the real keychain on a
// throwaway session bus, the real documents folder in a throwaway home) against the test sync
// server with the demo shop, driven only through mouse clicks and key presses on the shown
// widgets. A screenshot after each step lands in build/screenshots/e2e_*.png.
#include "app_main.h"
#include "core/platform/platform.h"
#include "core/routing/app_router.h"
#include "core/services/cloud_sync_service.h"
#include "demo_shop.h"
#include "shared/widgets/card_list.h"
#include "host/linux/plugin_registration.h"
#include "screenshot.h"
#include "sync_server.h"
#include "wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

const QString kEmail = QStringLiteral("demo@kesto.local");
const QString kPassword = QStringLiteral("demo1234");
constexpr int kLongWait = 60000;  // a pull of the whole demo shop over loopback

class UserPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only this run's shots: a step that failed leaves no picture of an older run behind.
        QDir shots(QStringLiteral(KESTO_SCREENSHOT_DIR));
        for (const QString& old : shots.entryList({QStringLiteral("e2e_*.png")}, QDir::Files)) shots.remove(old);
        testing::seedDemoShop(server, kEmail, kPassword);
        ASSERT_TRUE(server.listen());
        window.setMinimumSize(960, 600);
        window.resize(1280, 800);
        registerPlugins(window);
        // The one thing a user would not do: point the program at this server instead of the
        // compiled-in one, through the keychain entry the program itself reads.
        await(Platform::secureStore().write(CloudSyncService::customBaseUrlKey, server.baseUrl()));
        kesto::main(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        app = window.findChild<MainApp*>();
        ASSERT_NE(app, nullptr);
    }
    AppRouter& router() { return app->router(); }

    bool waitFor(const QString& location, int timeoutMs = kLongWait) {
        const bool arrived = waitUntil([&] { return router().currentPath() == location; }, timeoutMs);
        testing::settle(300);
        return arrived;
    }
    void shot(const char* name) {
        testing::settle(200);
        EXPECT_FALSE(testing::saveScreenshot(window, QStringLiteral("e2e_%1_%2").arg(++m_step, 2, 10, QChar('0')).arg(QLatin1String(name))).isEmpty());
    }
    // The shown widget of type T whose text (or object name) is `key`.
    template <typename T>
    T* shown(const QString& key) {
        for (T* w : window.findChildren<T*>()) {
            if (!w->isVisible()) continue;
            if (w->objectName() == key) return w;
            if constexpr (requires { w->text(); })
                if (w->text() == key) return w;
        }
        return nullptr;
    }
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void type(QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        click(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    bool windowShowsText(const QString& text) {
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(text)) return true;
        return false;
    }

    // Opens Reports, then Profit and Loss from its card, reads the net figure and leaves with Escape.
    double profitAndLossNet(const char* shotName) {
        click(shown<QWidget>(QStringLiteral("NavTile_reports")));
        EXPECT_TRUE(waitFor(QStringLiteral("/reports")));
        CardRow* card = nullptr;
        for (CardRow* r : router().currentPage()->findChildren<CardRow*>())
            if (r->key() == QStringLiteral("/reports/profit-loss")) card = r;
        click(card);
        EXPECT_TRUE(waitFor(QStringLiteral("/reports/profit-loss")));
        QLabel* net = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            net = router().currentPage()->findChild<QLabel*>(QStringLiteral("netAmount"));
            return net && net->text().contains(QRegularExpression(QStringLiteral("\\d")));
        }, kLongWait));
        if (shotName) shot(shotName);
        const QString text = net ? net->text() : QString();
        QTest::keyClick(router().currentPage(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor(QStringLiteral("/reports")));
        QString number = text;
        number.remove(QRegularExpression(QStringLiteral("[^0-9.\\-]")));
        return number.toDouble();
    }

    testing::SyncServer server;
    QMainWindow window;
    MainApp* app = nullptr;
    int m_step = 0;
};

TEST_F(UserPathTest, LogsInAddsAProductSellsItInCashSeesItInProfitAndLossAndSignsOut) {
    ASSERT_TRUE(waitFor(QStringLiteral("/desktop-login"))) << router().currentLocation().toStdString();
    shot("login");

    QWidget* login = router().currentPage();
    const QList<QLineEdit*> edits = login->findChildren<QLineEdit*>();
    ASSERT_GE(edits.size(), 2);
    type(edits.at(0), kEmail);
    type(edits.at(1), kPassword);
    shot("login_filled");
    QTest::keyClick(edits.at(1), Qt::Key_Return);
    ASSERT_TRUE(waitFor(QStringLiteral("/dashboard"))) << router().currentLocation().toStdString();
    // The pulled shop is the active one, with its figures on the dashboard.
    EXPECT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Al-Noor General Store")); }, kLongWait));
    shot("dashboard");

    // A new product, typed into the form and saved: it is in the list the form returns to.
    click(shown<QWidget>(QStringLiteral("NavTile_inventory")));
    ASSERT_TRUE(waitFor(QStringLiteral("/inventory")));
    click(shown<QWidget>(QStringLiteral("addItemButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/inventory/create")));
    QWidget* form = router().currentPage();
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{"nameField", "Kashmiri Chai 250g"}, {"salePriceField", "450"}, {"purchasePriceField", "300"}, {"openingStockField", "12"}};
    for (const auto& f : fields) {
        auto* field = form->findChild<QWidget*>(QLatin1String(f.field));
        ASSERT_NE(field, nullptr) << f.field;
        type(field->findChild<QLineEdit*>(), QLatin1String(f.text));
    }
    shot("product_form");
    click(form->findChild<QWidget*>(QStringLiteral("saveItemButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/inventory"))) << router().currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Kashmiri Chai 250g")); }, kLongWait));
    shot("product_added");

    const double netBefore = profitAndLossNet(nullptr);

    // Sold to a walk-in customer, paid in cash.
    click(shown<QWidget>(QStringLiteral("NavTile_invoices")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices")));
    shot("invoices");
    click(shown<QAbstractButton>(QStringLiteral("Create Invoice")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices/create")));
    QWidget* invoice = router().currentPage();
    click(invoice->findChild<QWidget*>(QStringLiteral("walkInButton")));
    click(invoice->findChild<QWidget*>(QStringLiteral("cashSegment")));
    click(invoice->findChild<QWidget*>(QStringLiteral("addProductButton")));
    QWidget* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = shown<QWidget>(QStringLiteral("invoiceItemPicker"))) != nullptr; }, kLongWait));
    type(picker->findChild<QLineEdit*>(), QStringLiteral("Kashmiri"));
    CardRow* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = nullptr;
        for (CardRow* r : picker->findChildren<CardRow*>())
            if (r->isVisible()) row = r;
        return row != nullptr;
    }));
    shot("invoice_pick_product");
    click(row);
    ASSERT_TRUE(waitUntil([&] { return !shown<QWidget>(QStringLiteral("invoiceItemPicker")); }));
    shot("invoice_filled");
    click(invoice->findChild<QWidget*>(QStringLiteral("saveInvoiceButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices"))) << router().currentLocation().toStdString();
    EXPECT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("PKR 450.00")); }, kLongWait));
    shot("invoice_saved");
    // The sale is in the books: profit and loss rose by its amount.
    EXPECT_DOUBLE_EQ(profitAndLossNet("profit_and_loss"), netBefore + 450);

    click(shown<QWidget>(QStringLiteral("SignOutButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/desktop-login"))) << router().currentLocation().toStdString();
    shot("signed_out");
}

}  // namespace
}  // namespace kesto
