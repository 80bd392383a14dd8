// Log in, the dashboard, a new product sold for cash, the sale in profit and loss, sign out.
#include "program_fixture.h"

namespace kesto::e2e {
namespace {

class UserPathTest : public ProgramTest {
protected:
    // Opens Reports, then Profit and Loss from its card, reads the net figure and leaves with Escape.
    double profitAndLossNet(const char* shotName) {
        const QList<double> net = reportFigures(QStringLiteral("/reports/profit-loss"), {QStringLiteral("netAmount")}, shotName);
        return net.value(0);
    }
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
    EXPECT_TRUE(listFinds(QStringLiteral("Kashmiri Chai 250g")));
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
    // The row of the new product (the search may still be narrowing the list).
    ASSERT_TRUE(waitUntil([&] {
        row = nullptr;
        for (CardRow* r : picker->findChildren<CardRow*>())
            if (r->isVisible())
                for (QLabel* l : r->findChildren<QLabel*>())
                    if (fullText(l) == QStringLiteral("Kashmiri Chai 250g")) row = r;
        return row != nullptr;
    }, kLongWait));
    shot("invoice_pick_product");
    click(row);
    ASSERT_TRUE(waitUntil([&] { return !shown<QWidget>(QStringLiteral("invoiceItemPicker")); }, kLongWait));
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
}  // namespace kesto::e2e
