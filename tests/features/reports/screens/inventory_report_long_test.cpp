// An inventory report of many products builds the tiles its view shows, the rest as they are
// scrolled to (the page has its whole height from the start), and a rebuilt view (a product
// opened) keeps every tile the reader had reached.
#include "features/reports/screens/inventory_report_screen.h"

#include "core/utils/currency_utils.h"
#include "report_screen_test.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class InventoryReportLongTest : public testing::ReportScreenTest {
protected:
    static constexpr int extra = 150;

    // The demo shop with `extra` more products, each sold once in the report's period.
    QString seedManyProducts() {
        const QString shop = seedDemoShop();
        auto d = db();
        await(d->run([shop](Connection& c) {
            c.transaction([&](Connection& t) {
                // One posted invoice in the report's period that sells each of the new products once.
                const ResultSet found = t.select("SELECT id FROM invoices WHERE company_id = ? AND status NOT IN "
                                                 "('draft', 'cancelled') AND invoice_date BETWEEN '2026-06-01' AND "
                                                 "'2026-06-15' LIMIT 1",
                                                 {SqlValue::text(shop)});
                ASSERT_FALSE(found.isEmpty());
                const QString invoice = std::get<QString>(found.first().at(0));
                ASSERT_FALSE(invoice.isEmpty());
                for (int i = 0; i < extra; ++i) {
                    const QString product = QStringLiteral("bulk-%1").arg(i, 3, 10, QLatin1Char('0'));
                    t.execute("INSERT INTO products (id, company_id, code, name, unit, type, sale_price, cost_price) "
                              "VALUES (?, ?, ?, ?, 'unit', 'product', 10, 5)",
                              {SqlValue::text(product), SqlValue::text(shop), SqlValue::text(product),
                               SqlValue::text("Bulk item " + product)});
                    t.execute("INSERT INTO invoice_lines (id, invoice_id, product_id, account_id, description, quantity, "
                              "unit_price, line_total) VALUES (?, ?, ?, 'acc', 'Bulk', 1, 10, 10)",
                              {SqlValue::text("line-" + product), SqlValue::text(invoice), SqlValue::text(product)});
                }
            });
        }));
        return shop;
    }
    InventoryReport expected(const QString& shop) {
        return await(reports()->getInventoryReport(shop, "2026-06-01", "2026-06-15"));
    }
};

TEST_F(InventoryReportLongTest, TilesAreBuiltAsTheyComeIntoView) {
    const QString shop = seedManyProducts();
    auto* screen = open<InventoryReportScreen>(QStringLiteral("/reports/inventory"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    settle(20);
    const InventoryReport report = expected(shop);
    ASSERT_GT(report.products.size(), extra);
    auto tileRows = [&] { return screen->reportView()->findChildren<QWidget*>(QStringLiteral("productRow")); };
    auto tiles = [&] { return int(tileRows().size()); };
    auto* scroll = qobject_cast<QScrollArea*>(screen->reportView());
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Where a tile lies on the page.
    auto span = [&](QWidget* row) {
        QWidget* card = row->parentWidget()->parentWidget();
        return QRect(card->mapTo(scroll->widget(), QPoint()), card->size());
    };

    // The first view holds the tiles it shows: each one but the last begins inside it, and
    // the last reaches past its bottom.
    const int first = tiles();
    EXPECT_LT(first, report.products.size()) << "not every product at once";
    const int viewBottom = scroll->viewport()->height();
    for (QWidget* row : tileRows()) {
        const QRect at = span(row);
        if (row == tileRows().last())
            EXPECT_GE(at.bottom(), viewBottom);
        else
            EXPECT_LT(at.top(), viewBottom) << "a tile built below the view";
    }
    // The page has its whole height from the start: the scroll bar does not grow under the reader.
    const int fullHeight = bar->maximum();
    EXPECT_GT(fullHeight, int(report.products.size() - 1) * span(tileRows().first()).height() - viewBottom);

    // A jump to the end shows the last products there; the page keeps its height.
    bar->setValue(bar->maximum());
    // Built in one go, then shown and placed by the layout.
    ASSERT_TRUE(waitUntil([&] { return tiles() == report.products.size() && tileRows().last()->isVisible(); }));
    settle(30);
    EXPECT_EQ(bar->maximum(), fullHeight);
    QWidget* lastShown = tileRows().last();
    EXPECT_EQ(lastShown->property("productId").toString(), report.products.last().productId);
    EXPECT_TRUE(QRect(QPoint(0, bar->value()), scroll->viewport()->size()).intersects(span(lastShown)));
    // Every product, in the report's order, with its own figures.
    QStringList ids, amounts;
    for (const ProductSalesReport& p : report.products) {
        ids << p.productId;
        amounts << CurrencyUtils::format(QStringLiteral("PKR"), p.totalAmount);
    }
    QStringList shownIds;
    int above = -1;
    for (QWidget* row : tileRows()) {
        shownIds << row->property("productId").toString();
        EXPECT_GT(span(row).top(), above) << "tiles down the page in the order they were made";
        above = span(row).top();
    }
    EXPECT_EQ(shownIds, ids);
    EXPECT_EQ(allShown(screen->reportView(), "productAmount"), amounts);

    // Opening the last product rebuilds the view with every tile still there.
    const QString lastId = report.products.last().productId;
    QWidget* last = tileRows().last();
    ASSERT_EQ(last->property("productId").toString(), lastId);
    QTest::mouseClick(last, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return screen->expandedProducts().contains(lastId) &&
               !screen->reportView()->findChildren<QWidget*>(QStringLiteral("productSales")).isEmpty();
    }));
    EXPECT_EQ(tiles(), report.products.size());
}

TEST_F(InventoryReportLongTest, TheKeyboardWalksOnPastTheTilesFirstBuilt) {
    const QString shop = seedManyProducts();
    auto* screen = open<InventoryReportScreen>(QStringLiteral("/reports/inventory"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    screen->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen->window()));
    settle(20);
    const InventoryReport report = expected(shop);
    auto* scroll = qobject_cast<QScrollArea*>(screen->reportView());
    ASSERT_NE(scroll, nullptr);
    auto tileRows = [&] { return screen->reportView()->findChildren<QWidget*>(QStringLiteral("productRow")); };
    const int first = int(tileRows().size());
    ASSERT_LT(first + 5, report.products.size());

    auto shownRow = [&](const QString& id) {
        for (QWidget* row : tileRows())
            if (row->property("productId").toString() == id && row->isVisible()) return true;
        return false;
    };
    // Tab goes from product to product, past the last tile first built, each shown as it is reached.
    tileRows().first()->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < first + 5; ++i) {
        // A key a person presses waits behind what the program has queued, the next tiles too.
        ASSERT_TRUE(waitUntil([&] { return shownRow(report.products[i].productId); })) << "tab " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle(10);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(focused->property("productId").toString(), report.products[i].productId) << "tab " << i;
        const QRect seen(QPoint(0, scroll->verticalScrollBar()->value()), scroll->viewport()->size());
        EXPECT_TRUE(seen.contains(QRect(focused->mapTo(scroll->widget(), QPoint()), focused->size()))) << "tab " << i;
    }
    // Enter opens the product reached, with its sales.
    const QString id = report.products[first + 4].productId;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        return screen->expandedProducts().contains(id) &&
               !screen->reportView()->findChildren<QWidget*>(QStringLiteral("productSales")).isEmpty();
    }));
    EXPECT_GE(tileRows().size(), first + 5) << "the rebuilt view keeps the tiles reached";
}

}  // namespace
}  // namespace kesto
