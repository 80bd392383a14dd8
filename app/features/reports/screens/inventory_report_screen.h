// Product sales in a chosen range: a summary card and one tile per product, which opens into
// its sales table and can export that product's sales on its own.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

#include <QHash>
#include <QSet>

namespace kesto {

class ReportDateCard;

class InventoryReportScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit InventoryReportScreen(CellContainer& cells, QWidget* parent = nullptr);

    QDate fromDate() const;
    QDate toDate() const;
    // A picked date; either one also closes every open product.
    void setFromDate(QDate date);
    void setToDate(QDate date);
    ReportDateCard* fromCard() const { return m_from; }
    ReportDateCard* toCard() const { return m_to; }

    const QSet<QString>& expandedProducts() const { return m_expanded; }
    void toggleProduct(const QString& productId);
    bool isExportingProduct(const QString& productId) const { return m_exportingProducts.value(productId, false); }
    // The tile's "Export This Product": the product as shown, for the screen's dates.
    QCoro::Task<> exportProduct(ProductSalesReport product);

protected:
    void retranslate() override {}
    void load(const Company& company, int generation) override;
    QCoro::Task<std::optional<QString>> exportPdf(Company company) override;

private:
    QWidget* buildView(const InventoryReport& report);
    QWidget* buildProductTile(const ProductSalesReport& product);
    void setProductExporting(const QString& productId, bool exporting);

    ReportDateCard* m_from;
    ReportDateCard* m_to;
    QSet<QString> m_expanded;
    // Product tiles are added a batch at a time as the page is scrolled (a period can hold
    // thousands of products); a rebuilt view shows as many as the reader had reached.
    int m_productsShown = 0;
    QHash<QString, bool> m_exportingProducts;
};

}  // namespace kesto
