/*
 * Builds the product sales page for a chosen range and runs the PDF export of a single product.
 * The view is rebuilt from state kept on the screen: which products are open, which are being
 * exported and how many tiles were reached. Clicks change that state and call reload, and
 * buildProductTile reads it when it makes each tile. The export is a coroutine that marks its
 * product as busy, waits for the company and then for the file, and checks after each wait that
 * the screen still exists.
 */
#include "features/reports/screens/inventory_report_screen.h"

#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "core/utils/quantity_text.h"
#include "features/reports/data/report_export.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/widgets/icon_badge.h"
#include "features/reports/widgets/report_date_card.h"
#include "features/reports/widgets/report_icons.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/tap_surface.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kesto {

namespace {

// As sold: a fractional quantity keeps its decimals beside exact money.
QString soldQuantity(double quantity) { return quantityText(quantity); }

}  // namespace

InventoryReportScreen::InventoryReportScreen(CellContainer& cells, QWidget* parent)
    : StatementScreen(&ReportsPdfService::inventoryReportDocument,
                      cells, QStringLiteral("InventoryReportScreen"), Wording::English, parent) {
    // Set once, ahead of start(): the wording is fixed English and retranslate does nothing on
    // this screen.
    setTitle(QStringLiteral("Inventory Sales Report"));
    start();
}

void InventoryReportScreen::toggleProduct(const QString& productId) {
    // remove() reports whether the id was in the set, so a single lookup both closes an open
    // product and detects a closed one, which is then added.
    if (!m_expanded.remove(productId)) m_expanded.insert(productId);
    reload(true);
}

void InventoryReportScreen::setProductExporting(const QString& productId, bool exporting) {
    // A finished export stays in the hash as false instead of being removed. isExportingProduct
    // reads that the same as a missing id.
    m_exportingProducts.insert(productId, exporting);
    reload(true);
}

QFuture<InventoryReport> InventoryReportScreen::compute(const Company& company) {
    return reports()->getInventoryReport(company.id(), fromCard()->dateText(), toCard()->dateText());
}

// The product is taken by value, so the coroutine keeps its own copy while it is suspended. A
// reference could dangle once the tile and the click handler that started the export have been
// replaced by a rebuilt view.
QCoro::Task<> InventoryReportScreen::exportProduct(ProductSalesReport product) {
    const QString id = product.productId;
    // One export at a time for each product, while different products may run side by side.
    // Nothing suspends between this test and the mark set below, so a second click can't slip in
    // between.
    if (isExportingProduct(id)) co_return;
    // Turns null when the screen is destroyed, which can happen during either wait. Members may be
    // touched after a co_await only once this has been tested.
    QPointer<InventoryReportScreen> self(this);
    setProductExporting(id, true);
    std::optional<Company> company;
    try {
        QFuture<Company> current = currentCompanyFuture(cells());
        company = co_await current;
    } catch (...) {
        // A failed lookup is treated like having no company. The export then ends below with the
        // busy mark cleared and without reaching reportOutcome.
        company.reset();
    }
    if (!self) co_return;
    if (!company) {
        setProductExporting(id, false);
        co_return;
    }
    // Currency and dates are read into locals here, so the document builder below works on copies
    // and never touches the screen or its date cards.
    const QString currency = company->baseCurrency();
    const QString from = fromCard()->dateText();
    const QString to = toCard()->dateText();
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        const Company shop = *company;
        QFuture<std::optional<QString>> saving = exportReportPdf([shop, product, currency, from, to] {
            return ReportsPdfService::singleProductDocument(shop, product, currency, from, to);
        });
        path = co_await saving;
    } catch (...) {
        // The exception is kept, not handled here, so that success and failure share the same
        // steps below: the check of the screen, the report of the outcome and the clearing of the
        // mark.
        failure = std::current_exception();
    }
    if (!self) co_return;
    // After an exception path is empty and failure is set. Without one failure is null, and path
    // holds whatever the export returned, which may be no path at all.
    reportOutcome(path, failure);
    // Each way out that finds the screen alive after the mark was set must clear it, or the tile
    // would keep its spinner and the guard at the top would refuse further exports of this
    // product.
    setProductExporting(id, false);
}

QWidget* InventoryReportScreen::buildView(const InventoryReport& report) {
    // With no products the empty state stands in for the whole view, so neither the scrolling page
    // nor the summary card is made.
    if (report.products.isEmpty()) {
        auto* empty = new EmptyState(AppIcon::Box);
        empty->setObjectName(QStringLiteral("noProductSales"));
        empty->setText(QStringLiteral("No product sales in this period."));
        return empty;
    }
    const QString code = currency();
    QVBoxLayout* rows = nullptr;
    QWidget* page = scrollingPage(rows, viewParent());

    auto* summary = new QWidget;
    auto* sh = new QHBoxLayout(summary);
    sh->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(reportParts::text(QString::number(report.products.size()) + QStringLiteral(" Products Sold"), 12,
                                       QFont::Normal, true));
    texts->addWidget(reportParts::text(QStringLiteral("Total Revenue"), 16, QFont::Bold));
    sh->addLayout(texts, 1);
    auto* total = reportParts::text(CurrencyUtils::format(code, report.totalSales), 22, QFont::Bold, false,
                                    ReportColors::accent());
    total->setObjectName(QStringLiteral("totalSales"));
    sh->addWidget(total);
    rows->addWidget(reportParts::card(summary, ReportColors::accent(), 0.1));

    rows->addStretch(1);
    // The builder runs for later tiles after this function has returned, so it holds its own list.
    // QList shares its data, so the copy is cheap. The shown count only goes up: a report of 20
    // after one of 60 leaves m_productsShown at 60.
    const QList<ProductSalesReport> products = report.products;
    // A tile is made inside the page it goes to: moving a finished tile into the styled page
    // would style every one of its widgets again.
    addInBatches(page, rows, int(products.size()),
                 [this, products, column = rows->parentWidget()](int i) { return buildProductTile(products[i], column); },
                 m_productsShown, [this](int n) { m_productsShown = std::max(m_productsShown, n); },
                 RowBatches::Start::FillView);
    return page;
}

// Makes one product's tile from the current state. The head row is there in either state; the
// sales table and the export control are built only for an open product, so closed tiles stay
// light. Opening or closing goes through toggleProduct and a reload, not through changes to a
// finished tile.
QWidget* InventoryReportScreen::buildProductTile(const ProductSalesReport& product, QWidget* column) {
    const QString code = currency();
    const bool expanded = m_expanded.contains(product.productId);
    auto* tile = new QWidget(column);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);

    // The id is copied for the click handler, because product is a reference that need not outlive
    // this call.
    const QString id = product.productId;
    auto* head = new TapSurface;
    connect(head, &TapSurface::clicked, this, [this, id] { toggleProduct(id); });
    head->setObjectName(QStringLiteral("productRow"));
    head->setProperty("productId", id);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    const bool service = product.type == QStringLiteral("service");
    auto* badge = new IconBadge(service ? AppIcon::Services : AppIcon::Box, ReportColors::accent(), 44);
    badge->setObjectName(service ? QStringLiteral("serviceBadge") : QStringLiteral("inventoryBadge"));
    h->addWidget(badge);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    auto* name = reportParts::text(product.name, 15, QFont::Bold);
    name->setElided(true);
    names->addWidget(name);
    // Reads for example "A-12  ·  2.5 kg sold" for code A-12, quantity 2.5 and unit kg.
    names->addWidget(reportParts::text(product.code + QStringLiteral("  \u00B7  ") + soldQuantity(product.totalQuantity) +
                                           u' ' + product.unit + QStringLiteral(" sold"),
                                       12, QFont::Normal, true));
    h->addLayout(names, 1);
    auto* amounts = new QVBoxLayout;
    amounts->setSpacing(3);
    auto* amount = reportParts::text(CurrencyUtils::format(code, product.totalAmount), 15, QFont::Bold, false,
                                     ReportColors::accent());
    amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amount->setObjectName(QStringLiteral("productAmount"));
    amounts->addWidget(amount);
    auto* count = reportParts::text(QString::number(product.sales.size()) + QStringLiteral(" sales"), 12,
                                    QFont::Normal, true);
    count->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amounts->addWidget(count);
    h->addLayout(amounts);
    auto* chevron = new ReportIconView(expanded ? ReportIcon::ChevronUp : ReportIcon::ChevronDown,
                                       NeumorphicTheme::colors().textSecondary, 22);
    chevron->setObjectName(QStringLiteral("productChevron"));
    h->addWidget(chevron);
    v->addWidget(head);

    if (expanded) {
        v->addWidget(new Divider);
        auto* table = new QWidget;
        table->setObjectName(QStringLiteral("productSales"));
        auto* grid = new QGridLayout(table);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(6);
        // Shares of the spare width, 10 in all: the customer column gets 3 of them and the
        // quantity 1. The weights, the headings and the cells of each sale are matched by index,
        // so a new column needs an entry in all three and a higher bound in the loops.
        const int weights[] = {2, 2, 3, 1, 2};
        for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, weights[c]);
        const char* headings[] = {"Date", "Invoice", "Customer", "Qty", "Total"};
        for (int c = 0; c < 5; ++c) {
            auto* label = reportParts::text(QString::fromLatin1(headings[c]), 12, QFont::Bold, true);
            if (c >= 3) label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            grid->addWidget(label, 0, c);
        }
        // Row 0 holds the headings, and each sale takes two grid rows, a rule across all five
        // columns and then its cells. Two sales give rules in rows 1 and 3 and cells in rows 2 and
        // 4.
        int row = 1;
        for (const InventorySaleLine& sale : product.sales) {
            auto* rule = new Divider;
            grid->addWidget(rule, row++, 0, 1, 5);
            const QString cells[] = {sale.invoiceDate, sale.invoiceNumber, sale.customerName,
                                     soldQuantity(sale.quantity), CurrencyUtils::format(code, sale.lineTotal)};
            for (int c = 0; c < 5; ++c) {
                auto* label = reportParts::text(cells[c], 12, c == 4 ? QFont::DemiBold : QFont::Normal, false,
                                                c == 4 ? std::optional<QColor>(ReportColors::accent()) : std::nullopt);
                // Only the customer name is cut short when it is too long. The last two columns,
                // quantity and total, are set to the trailing edge like their headings.
                if (c == 2) label->setElided(true);
                if (c >= 3) label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
                label->setMinimumWidth(0);
                grid->addWidget(label, row, c);
            }
            ++row;
        }
        v->addWidget(table);

        auto* foot = new QHBoxLayout;
        foot->addStretch(1);
        // While the export runs the spinner takes the button's place, so the tile offers nothing
        // to click. Both return through the reload in setProductExporting.
        if (isExportingProduct(id)) {
            auto* ring = new LoadingSpinner;
            ring->setObjectName(QStringLiteral("productExportProgress"));
            ring->setFixedSize(40, 40);
            foot->addWidget(ring);
        } else {
            auto* button = new QPushButton(QStringLiteral("Export This Product"));
            button->setObjectName(QStringLiteral("exportProductButton"));
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            QPixmap icon(18, 18);
            // A new QPixmap starts with undefined contents, so it must be cleared before the icon
            // is painted on it.
            icon.fill(Qt::transparent);
            {
                // The block ends the painter before the pixmap is copied into the icon; a pixmap
                // should not be copied while it is being painted on.
                QPainter p(&icon);
                paintReportIcon(p, ReportIcon::Download, QRectF(0, 0, 18, 18), ReportColors::accent());
            }
            button->setIcon(QIcon(icon));
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, ReportColors::accent());
            button->setPalette(palette);
            // The handler keeps a copy of the product as this tile shows it. The returned task is
            // not awaited, and the coroutine runs on by itself.
            connect(button, &QPushButton::clicked, this, [this, product] { exportProduct(product); });
            foot->addWidget(button);
        }
        v->addLayout(foot);
    }
    auto* card = reportParts::card(tile);
    card->setObjectName(QStringLiteral("productTile"));
    return card;
}

}  // namespace kesto
