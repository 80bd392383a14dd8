/*
 * Builds the profit and loss page for a chosen range. compute reads the two date cards and asks
 * the repository for the figures; buildView stacks the chart, the income and expense sections and
 * the net card. Titles and captions are looked up by key, so retranslate renews those outside the
 * report view, while buildView looks up its own texts each time it runs.
 */
#include "features/reports/screens/profit_loss_screen.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "features/dashboard/widgets/pl_donut_chart.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/widgets/report_date_card.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

ProfitLossScreen::ProfitLossScreen(CellContainer& cells, QWidget* parent)
    : StatementScreen(&ReportsPdfService::profitLossDocument,
                      cells, QStringLiteral("ProfitLossScreen"), Wording::Translated, parent) {
    start();
}

// Covers only the title and the captions of the two date cards. Texts inside the report are set in
// buildView and change when the view is built again.
void ProfitLossScreen::retranslate() {
    setTitle(tx("profit_and_loss"));
    fromCard()->setCaption(tx("from_date"));
    toCard()->setCaption(tx("to_date"));
}

QFuture<ProfitLossReport> ProfitLossScreen::compute(const Company& company) {
    return reports()->getProfitLoss(company.id(), fromCard()->dateText(), toCard()->dateText());
}

QWidget* ProfitLossScreen::buildView(const ProfitLossReport& report) {
    const QString code = currency();
    // The reference to code is valid because money is not kept beyond this function.
    auto money = [&code](double amount) { return CurrencyUtils::format(code, amount); };
    QVBoxLayout* rows = nullptr;
    QWidget* page = scrollingPage(rows, viewParent());
    // Income against expenses at the top, when there is either.
    if (report.totalIncome + report.totalExpenses != 0) {
        // With no income and no expenses there is nothing to divide into shares, and the page
        // starts straight with the account sections.
        auto* donutRow = new QWidget;
        auto* dv = new QVBoxLayout(donutRow);
        dv->setContentsMargins(0, 0, 0, 8);
        dv->addWidget(new PlDonutChart(report, code));
        rows->addWidget(donutRow);
    }
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    v->setSpacing(0);
    reportParts::addAccountSection(v, tx("income"), report.income, code, tx("total_income"), report.totalIncome,
                                   ReportColors::income(), 16, QStringLiteral("totalIncome"));
    v->addWidget(reportParts::gap(32));
    reportParts::addAccountSection(v, tx("operating_expenses"), report.expenses, code, tx("total_expenses"),
                                   report.totalExpenses, ReportColors::expense(), 16, QStringLiteral("totalExpenses"));
    v->addWidget(reportParts::gap(48 - NeumorphicBox::shadowMargin));
    rows->addWidget(body);

    // A negative remainder that isZeroAmount counts as zero is shown as a profit, so breaking even
    // isn't labelled a loss because of rounding.
    const bool profit = report.netProfit >= 0 || isZeroAmount(report.netProfit);
    // The amount keeps its sign here: a result of -250 is passed on as -250 under the "net_loss"
    // title.
    rows->addWidget(reportParts::netCard(tx(profit ? "net_profit" : "net_loss"), 18, money(report.netProfit),
                                         profit ? ReportColors::income() : ReportColors::expense(), ReportColors::accent(),
                                         0.1));
    rows->addStretch(1);
    return page;
}

}  // namespace kesto
