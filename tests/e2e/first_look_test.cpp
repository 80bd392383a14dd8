// A new user's first look round the demo shop: its bank balances, the wheel turned over the
// invoice form's customer while scrolling it, a sale that shows on the dashboard's chart at
// once, the A4 invoice saved where the user finds it, Escape after the share sheet, and the
// notifications about open invoices.
#include "program_fixture.h"

#include "features/dashboard/widgets/dashboard_bar_chart.h"
#include "features/invoices/widgets/invoice_documents_menu.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"
#include "wheel.h"

#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace kesto::e2e {
namespace {

using testing::settle;
using testing::turnWheel;

class FirstLookTest : public ProgramTest {
protected:
    FirstLookTest() : ProgramTest(QStringLiteral("first_look")) {}

    // The texts of the shown labels of the current page.
    QStringList pageTexts() {
        return textsIn(router().currentPage());
    }
    DashboardBarChart* chart() { return window->findChild<DashboardBarChart*>(); }
    // Where a key typed now arrives: the focused widget of the window, else the window itself.
    void press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == window.get() ? target : window.get(), key);
    }
};

TEST_F(FirstLookTest, TheDemoShopAsANewUserMeetsIt) {
    logIn();

    // No bank account of the shop is overdrawn.
    openFromSidebar("banking", QStringLiteral("/banking"));
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Meezan")); }, kLongWait));
    for (const QString& text : pageTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("-PKR")) || text.contains(QStringLiteral("PKR -"))) << text.toStdString();
    shot("banks");

    openFromSidebar("dashboard", QStringLiteral("/dashboard"));
    ASSERT_TRUE(waitUntil([&] { return chart() && chart()->shown() == DashboardBarChart::Shown::Chart; }, kLongWait));
    const QString todayBefore = chart()->tooltipFor(6, true);
    shot("dashboard_before_sale");

    // The invoice form: a customer chosen, then the page scrolled with the wheel over it.
    openFromSidebar("invoices", QStringLiteral("/invoices"));
    click(shown<QWidget>(QStringLiteral("createInvoiceButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices/create")));
    QWidget* invoice = router().currentPage();
    auto* customer = invoice->findChild<QComboBox*>(QStringLiteral("customerBox"));
    ASSERT_NO_FATAL_FAILURE(pick(customer, QStringLiteral("Bilal Ahmed")));
    click(invoice->findChild<QWidget*>(QStringLiteral("deliveryField")));  // on to the next field
    ASSERT_FALSE(customer->hasFocus());
    // The form's guided tour, the first time it opens, is put away as a user would.
    if (ShowcaseHost* tour = ShowcaseHost::of(invoice); tour && tour->isRunning()) QTest::keyClick(tour, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !ShowcaseHost::of(invoice) || !ShowcaseHost::of(invoice)->isRunning(); }, kLongWait));
    QScrollBar* scroll = nullptr;
    for (QWidget* up = customer->parentWidget(); up && !scroll; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) scroll = area->verticalScrollBar();
    ASSERT_NE(scroll, nullptr);
    scroll->setValue(0);
    settle(100);
    const int top = scroll->value();
    shot("invoice_form_customer_chosen");
    ASSERT_TRUE(turnWheel(customer, -1)) << "the customer is covered";
    EXPECT_EQ(customer->currentText().toStdString(), "Bilal Ahmed") << "the wheel switched the customer";
    if (scroll->maximum() > 0) {
        EXPECT_GT(scroll->value(), top) << "the page did not scroll";
    }
    shot("invoice_form_scrolled");

    // One product, paid in cash.
    click(invoice->findChild<QWidget*>(QStringLiteral("cashSegment")));
    ASSERT_FALSE(addFirstProduct(invoice).isEmpty());
    EXPECT_EQ(customer->currentText().toStdString(), "Bilal Ahmed");
    const QString total = fullText(invoice->findChild<QLabel*>(QStringLiteral("totalValue")));
    shot("invoice_filled");
    click(invoice->findChild<QWidget*>(QStringLiteral("saveInvoiceButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices"))) << router().currentLocation().toStdString();

    // Today's sale is on the chart at once, as it is in the summary beside it.
    openFromSidebar("dashboard", QStringLiteral("/dashboard"));
    ASSERT_TRUE(waitUntil([&] { return chart() && chart()->tooltipFor(6, true) != todayBefore; }, kLongWait))
        << "today still reads " << todayBefore.toStdString();
    settle(300);
    EXPECT_GT(chart()->barRect(6, true).height(), 1);
    shot("dashboard_after_sale");

    // Its A4 invoice: saved where the user finds it, and the message says where.
    openFromSidebar("invoices", QStringLiteral("/invoices"));
    CardRow* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (CardRow* r : router().currentPage()->findChildren<CardRow*>())
            if (r->isVisible() && !card && textsIn(r).contains(total)) card = r;
        return card != nullptr;
    }, kLongWait)) << total.toStdString();
    click(card);
    ASSERT_TRUE(waitUntil([&] { return router().currentPath().startsWith(QStringLiteral("/invoices/detail/")); }, kLongWait));
    QWidget* share = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (share = shown<QWidget>(QStringLiteral("shareButton"))) != nullptr; }, kLongWait));
    click(share);
    QList<DocumentSheetTile*> tiles;
    ASSERT_TRUE(waitUntil([&] {
        tiles.clear();
        for (DocumentSheetTile* t : window->findChildren<DocumentSheetTile*>())
            if (t->isVisible()) tiles << t;
        return tiles.size() == 3;
    }, kLongWait));
    shot("share_sheet");
    click(tiles.at(0));
    QString said;
    ASSERT_TRUE(waitUntil([&] {
        for (SnackBar* bar : window->findChildren<SnackBar*>())
            if (bar->isVisible() && bar->text().startsWith(QStringLiteral("PDF saved to: "))) said = bar->text();
        return !said.isEmpty();
    }, kLongWait));
    const QString path = said.mid(QStringLiteral("PDF saved to: ").size());
    // A new machine has no Downloads folder yet: the user's Documents, not a hidden folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir::home().filePath(QStringLiteral("Documents"))) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("invoice_INV-")));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Bilal Ahmed")));
    shot("invoice_saved_to_documents");

    // The sheet has closed: Escape, where the keyboard sends it, leads back to the list.
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor(QStringLiteral("/invoices"))) << "still on " << router().currentLocation().toStdString();

    // No invoice is both overdue and due soon.
    click(shown<QWidget>(QStringLiteral("NotificationsButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/notifications")));
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Welcome")); }, kLongWait));
    QSet<QString> overdue, soon;
    const QRegularExpression number(QStringLiteral("^Invoice (\\S+) is (overdue|due on)"));
    for (const QString& t : pageTexts()) {
        const QRegularExpressionMatch m = number.match(t);
        if (m.hasMatch()) (m.captured(2) == QStringLiteral("overdue") ? overdue : soon).insert(m.captured(1));
    }
    EXPECT_TRUE(QSet<QString>(overdue).intersect(soon).isEmpty()) << QStringList(overdue.intersect(soon).values()).join(' ').toStdString();
    shot("notifications");
}

}  // namespace
}  // namespace kesto::e2e
