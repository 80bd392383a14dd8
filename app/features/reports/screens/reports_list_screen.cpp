/*
 * Shows the report menu as cards built from a table of tiles. Each card carries its route as its
 * id, so activating one only has to push that id on the router. Texts and icon colours are fixed
 * when a card is built, so render() makes all the cards anew on a language or theme change, as
 * well as once from the constructor.
 */
#include "features/reports/screens/reports_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/theme/report_colors.h"
#include "features/reports/widgets/icon_badge.h"
#include "features/reports/widgets/report_icons.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

namespace {

struct Tile {
    QString title, subtitle;
    IconBadge::Icon icon;
    QColor color;
    QString route;
};

// Evaluated at each call, because tx() answers in the language of the moment; a list kept between
// calls would hold on to the old texts. The order here is the order on screen.
QList<Tile> reportTiles() {
    return {
        {tx("profit_and_loss"), tx("profit_and_loss_desc"), AppIcon::Chart, ReportColors::green(),
         QStringLiteral("/reports/profit-loss")},
        {tx("balance_sheet"), tx("balance_sheet_desc"), AppIcon::Wallet, ReportColors::blue(),
         QStringLiteral("/reports/balance-sheet")},
        {tx("trial_balance"), tx("trial_balance_desc"), ReportIcon::List, ReportColors::tax(),
         QStringLiteral("/reports/trial-balance")},
        {tx("cash_flow"), tx("cash_flow_desc"), ReportIcon::TrendUp, ReportColors::surplus(),
         QStringLiteral("/reports/cash-flow")},
        {QStringLiteral("Inventory Sales Report"), QStringLiteral("Product-wise sales history with amounts and dates"),
         AppIcon::Box, ReportColors::deepPurple(), QStringLiteral("/reports/inventory")},
    };
}

QWidget* buildReportTile(const Tile& tile) {
    auto* content = new QWidget;
    auto* h = new QHBoxLayout(content);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(16);
    h->addWidget(new IconBadge(tile.icon, tile.color, 50));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = reportParts::text(tile.title, 16, QFont::Bold);
    title->setObjectName(QStringLiteral("tileTitle"));
    texts->addWidget(title);
    texts->addWidget(reportParts::text(tile.subtitle, 12, QFont::Normal, true));
    // The stretch gives the texts all the spare width, which pushes the chevron to the trailing
    // edge.
    h->addLayout(texts, 1);
    h->addWidget(new ReportIconView(ReportIcon::ChevronEnd, NeumorphicTheme::colors().textSecondary, 22));
    return content;
}

}  // namespace

ReportsListScreen::ReportsListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("ReportsListScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(false);
    column->addWidget(m_header);
    auto* centre = new QHBoxLayout;
    m_list = new CardList(this);
    m_list->setObjectName(QStringLiteral("reportTiles"));
    // In a window 1200 wide the list stays at 860 and is centred, with 170 free on each side.
    m_list->setMaximumWidth(860);
    centre->addWidget(m_list);
    column->addLayout(centre, 1);
    connect(m_list, &CardList::activated, this, [this](const QString& route) { m_cells.read(routerProvider)->push(route); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &ReportsListScreen::render);
    cells.listen(themeModeProvider, this, [this](bool) { render(); });
    // Comes last because it needs the header and the list, and because no listener above is asked
    // to make the first call.
    render();
}

void ReportsListScreen::render() {
    // Set at each render, so a switch to a right-to-left language mirrors the page along with its
    // new texts.
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("financial_reports"));
    QList<CardRow*> rows;
    for (const Tile& tile : reportTiles()) {
        auto* row = new CardRow(buildReportTile(tile), tile.route);
        row->setRadius(20);
        row->setInsets(QMargins(20, 16, 20, 16));
        rows << row;
    }
    m_list->setRows(rows);
}

void ReportsListScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is looked up at each paint, so the background needs no part in render().
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
