// Product sales in a chosen range: a summary card and one tile per product, which opens into
// its sales table and can export that product's sales on its own.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

#include <QHash>
#include <QSet>

namespace kesto {

class InventoryReportScreen : public StatementScreen<InventoryReport, RangeReportScreen> {
    Q_OBJECT
public:
    explicit InventoryReportScreen(CellContainer& cells, QWidget* parent = nullptr);

    const QSet<QString>& expandedProducts() const { return m_expanded; }
    void toggleProduct(const QString& productId);
    bool isExportingProduct(const QString& productId) const { return m_exportingProducts.value(productId, false); }
    // The tile's "Export This Product": the product as shown, for the screen's dates.
    QCoro::Task<> exportProduct(ProductSalesReport product);

protected:
    void retranslate() override {}
    // A new range closes every open product.
    void rangeChanged() override { m_expanded.clear(); }
    QFuture<InventoryReport> compute(const Company& company) override;
    QWidget* buildView(const InventoryReport& report) override;

private:
    QWidget* buildProductTile(const ProductSalesReport& product, QWidget* column);
    void setProductExporting(const QString& productId, bool exporting);

    QSet<QString> m_expanded;
    // A period can hold thousands of products: the page gets the tiles that fill its view, the
    // rest as they are scrolled near; a rebuilt view shows as many as the reader had reached.
    int m_productsShown = 0;
    QHash<QString, bool> m_exportingProducts;
};

}  // namespace kesto
