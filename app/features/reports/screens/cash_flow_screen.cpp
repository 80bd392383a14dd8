/*
 * Builds the cash flow page for a chosen range. compute reads both dates from the cards, and
 * buildView puts the two total cards and the net card on the page at once, then hands the two
 * lists of lines to addInBatches as one run of numbered rows. The row builders run after buildView
 * has returned, so they work on their own copies of the data and of each other.
 */
#include "features/reports/screens/cash_flow_screen.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/widgets/report_date_card.h"
#include "features/reports/widgets/report_icons.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace kesto {

CashFlowScreen::CashFlowScreen(CellContainer& cells, QWidget* parent)
    : StatementScreen(&ReportsPdfService::cashFlowDocument,
                      cells, QStringLiteral("CashFlowScreen"), Wording::English, parent) {
    // The wording is fixed English and retranslate is empty, so the title is set once, here,
    // before start().
    setTitle(QStringLiteral("Cash Flow"));
    start();
}

QFuture<CashFlowReport> CashFlowScreen::compute(const Company& company) {
    return reports()->getCashFlow(company.id(), fromCard()->dateText(), toCard()->dateText());
}

QWidget* CashFlowScreen::buildView(const CashFlowReport& report) {
    const QString code = currency();
    // The currency code is copied, not referenced: tileOf takes a copy of money into the batch
    // builder, which outlives this function's locals.
    auto money = [code](double amount) { return CurrencyUtils::format(code, amount); };
    QVBoxLayout* rows = nullptr;
    QWidget* page = scrollingPage(rows, viewParent());

    // One total card: a muted title over a coloured amount. The object name goes on the amount
    // label, not on the card.
    auto summary = [&](const QString& title, double amount, const QColor& color, const QString& name) {
        auto* inner = new QWidget;
        auto* v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        v->addWidget(reportParts::text(title, 13, QFont::Normal, true));
        auto* value = reportParts::text(money(amount), 19, QFont::Bold, false, color);
        value->setObjectName(name);
        v->addWidget(value);
        return reportParts::card(inner);
    };
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(summary(QStringLiteral("Cash In"), report.totalInflows, ReportColors::income(), "totalInflows"), 1);
    pair->addWidget(summary(QStringLiteral("Cash Out"), report.totalOutflows, ReportColors::expense(), "totalOutflows"), 1);
    rows->addLayout(pair);

    // A tiny negative remainder that isZeroAmount takes for zero counts as a surplus, so rounding
    // in the sums can't turn an even period into a deficit.
    const bool surplus = report.netCashFlow >= 0 || isZeroAmount(report.netCashFlow);
    const QColor netColor = surplus ? ReportColors::surplus() : ReportColors::expense();
    // The title carries the sign, so the amount is shown without it: a net of -250 reads as "Net
    // Cash Deficit" with 250.
    rows->addWidget(reportParts::netCard(surplus ? QStringLiteral("Net Cash Surplus") : QStringLiteral("Net Cash Deficit"), 17,
                                         money(std::abs(report.netCashFlow)), netColor, netColor, 0.08));

    // What tells the two lists apart. The row builders take a Section, so one set of them serves
    // both. listName is the prefix of the object names, as in "inflowTile" and "outflowEmpty".
    struct Section {
        QString title;
        ReportIcon icon;
        QColor color;
        QList<CashFlowLine> lines;
        QString empty, listName;
    };
    // The order matters: the index arithmetic below takes entry 0 as the list before the second
    // heading and entry 1 as the one after it.
    const QList<Section> sections = {
        {QStringLiteral("Cash In"), ReportIcon::ArrowDown, ReportColors::income(), report.inflows,
         QStringLiteral("No cash received in this period"), QStringLiteral("inflow")},
        {QStringLiteral("Cash Out"), ReportIcon::ArrowUp, ReportColors::expense(), report.outflows,
         QStringLiteral("No cash paid out in this period"), QStringLiteral("outflow")},
    };
    auto head = [](const Section& section) -> QWidget* {
        auto* head = new QWidget;
        auto* hh = new QHBoxLayout(head);
        hh->setContentsMargins(NeumorphicBox::shadowMargin, 14, NeumorphicBox::shadowMargin, 2);
        hh->setSpacing(8);
        hh->addWidget(new ReportIconView(section.icon, section.color, 20));
        hh->addWidget(reportParts::text(section.title, 16, QFont::Bold), 1);
        return head;
    };
    auto empty = [](const Section& section) -> QWidget* {
        auto* none = reportParts::text(section.empty, 14, QFont::Normal, true);
        none->setAlignment(Qt::AlignCenter);
        none->setObjectName(section.listName + QStringLiteral("Empty"));
        none->setContentsMargins(0, 18, 0, 18);
        return none;
    };
    auto tileOf = [money](const Section& section, const CashFlowLine& line) -> QWidget* {
        auto* tile = new QWidget;
        auto* th = new QHBoxLayout(tile);
        th->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* description = reportParts::text(line.description, 14, QFont::Medium);
        // A long description is cut short so that it leaves room for the amount beside it.
        description->setElided(true);
        texts->addWidget(description);
        texts->addWidget(reportParts::text(line.date, 12, QFont::Normal, true));
        th->addLayout(texts, 1);
        auto* amount = reportParts::text(money(line.amount), 14, QFont::Bold, false, section.color);
        amount->setObjectName(section.listName + QStringLiteral("Amount"));
        th->addWidget(amount);
        auto* card = reportParts::card(tile);
        card->setInsets(QMargins(18, 10, 18, 10));
        card->setObjectName(section.listName + QStringLiteral("Tile"));
        return card;
    };
    // The page runs: the first heading, its tiles (or the empty text), the second heading, its
    // tiles. Only the rows that fill the view are built at first, the rest as they come into it.
    rows->addWidget(head(sections[0]));
    rows->addStretch(1);
    // An empty list still takes one row, for its "no cash" text. With 3 inflows and no outflows
    // the counts are 3 and 1, and the run has 3 + 1 + 1 = 5 rows: 0 to 2 are tiles, 3 is the
    // second heading, 4 the empty text.
    const int firstCount = std::max<int>(1, int(sections[0].lines.size()));
    const int secondCount = std::max<int>(1, int(sections[1].lines.size()));
    enum Kind { Tile, Heading, Empty };
    // Tells which of the three shapes row i has. It must split the run exactly as the row builder
    // below does, or a row would be announced as one kind and built as another.
    auto kindOf = [sections, firstCount](int i) -> int {
        if (i == firstCount) return Heading;
        return sections[i < firstCount ? 0 : 1].lines.isEmpty() ? Empty : Tile;
    };
    addInBatches(
        page, rows, firstCount + 1 + secondCount,
        [sections, firstCount, head, empty, tileOf](int i) -> QWidget* {
            // The first heading is already on the page, so only the second one is part of the run.
            if (i == firstCount) return head(sections[1]);
            const Section& section = sections[i < firstCount ? 0 : 1];
            const int at = i < firstCount ? i : i - firstCount - 1;
            return section.lines.isEmpty() ? empty(section) : tileOf(section, section.lines[at]);
        },
        0, {}, RowBatches::Start::FillView, kindOf);
    return page;
}

}  // namespace kesto
