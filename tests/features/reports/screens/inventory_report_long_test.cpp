// An inventory report of many products adds its tiles a batch at a time as it is scrolled,
// and a rebuilt view (a product opened) keeps every tile the reader had reached.
#include "features/reports/screens/inventory_report_screen.h"

#include "report_screen_test.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class InventoryReportLongTest : public testing::ReportScreenTest {};

TEST_F(InventoryReportLongTest, TilesArriveAsThePageIsScrolled) {
    const QString shop = seedDemoShop();
    constexpr int extra = 150;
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
    auto* screen = open<InventoryReportScreen>(QStringLiteral("/reports/inventory"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForReport(screen));
    const InventoryReport report = await(reports()->getInventoryReport(shop, "2026-06-01", "2026-06-15"));
    ASSERT_GT(report.products.size(), extra);
    auto tiles = [&] { return int(screen->reportView()->findChildren<QWidget*>(QStringLiteral("productRow")).size()); };
    const int first = tiles();
    EXPECT_GE(first, 20);
    EXPECT_LT(first, report.products.size()) << "not every product at once";

    // Scrolling to the end brings the next batches, until every product is there.
    auto* scroll = qobject_cast<QScrollArea*>(screen->reportView());
    ASSERT_NE(scroll, nullptr);
    for (int i = 0; i < 20 && tiles() < report.products.size(); ++i) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle(10);
    }
    EXPECT_EQ(tiles(), report.products.size());

    // Opening the last product rebuilds the view with every tile still there.
    const QString lastId = report.products.last().productId;
    QWidget* last = nullptr;
    for (QWidget* row : screen->reportView()->findChildren<QWidget*>(QStringLiteral("productRow")))
        if (row->property("productId").toString() == lastId) last = row;
    ASSERT_NE(last, nullptr);
    scroll->ensureWidgetVisible(last);
    settle(10);
    QTest::mouseClick(last, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return screen->expandedProducts().contains(lastId) &&
               !screen->reportView()->findChildren<QWidget*>(QStringLiteral("productSales")).isEmpty();
    }));
    EXPECT_EQ(tiles(), report.products.size());
}

}  // namespace
}  // namespace kesto
