#include "features/reports/screens/profit_loss_screen.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "features/dashboard/widgets/pl_donut_chart.h"
#include "features/reports/data/report_export.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/widgets/report_date_card.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

ProfitLossScreen::ProfitLossScreen(CellContainer& cells, QWidget* parent)
    : ReportScreen(cells, QStringLiteral("ProfitLossScreen"), Wording::Translated, parent) {
    const RangeCards cards = addRangeCards([this](QDate d) { setFromDate(d); }, [this](QDate d) { setToDate(d); });
    m_from = cards.from;
    m_to = cards.to;
    start();
}

void ProfitLossScreen::setFromDate(QDate date) {
    m_from->setDate(date);
    reload();
}

void ProfitLossScreen::setToDate(QDate date) {
    m_to->setDate(date);
    reload();
}

void ProfitLossScreen::retranslate() {
    setTitle(tx("profit_and_loss"));
    m_from->setCaption(tx("from_date"));
    m_to->setCaption(tx("to_date"));
}

void ProfitLossScreen::load(const Company& company, int generation) {
    showWhenDone(reports()->getProfitLoss(company.id(), m_from->dateText(), m_to->dateText()), generation,
                 [this](const ProfitLossReport& r) { return buildView(r); });
}

QCoro::Task<std::optional<QString>> ProfitLossScreen::exportPdf(Company company) {
    // Every awaited future is a named local: temporaries inside a co_await are not safe here.
    const QString currency = company.baseCurrency();
    const auto repository = reports();
    QFuture<ProfitLossReport> computing = repository->getProfitLoss(company.id(), m_from->dateText(), m_to->dateText());
    const ProfitLossReport report = co_await computing;
    QFuture<std::optional<QString>> saving =
        exportReportPdf([company, report, currency] { return ReportsPdfService::profitLossDocument(company, report, currency); });
    std::optional<QString> path = co_await saving;
    co_return path;
}

QWidget* ProfitLossScreen::buildView(const ProfitLossReport& report) {
    const QString code = currency();
    auto money = [&code](double amount) { return CurrencyUtils::format(code, amount); };
    QVBoxLayout* rows = nullptr;
    QWidget* page = scrollingPage(rows);
    // Income against expenses at the top, when there is either.
    if (report.totalIncome + report.totalExpenses != 0) {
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
    auto section = [&](const char* caption, const QList<AccountBalance>& lines, const char* totalKey, double total,
                       const QColor& color, const QString& totalName) {
        v->addWidget(reportParts::sectionCaption(tx(caption)));
        for (const AccountBalance& line : lines)
            v->addWidget(reportParts::amountRow(line.code + QStringLiteral(" - ") + line.name, money(line.amount)));
        v->addWidget(new Divider);
        v->addWidget(reportParts::amountRow(tx(totalKey), money(total), QFont::Bold, 16, color, totalName));
    };
    section("income", report.income, "total_income", report.totalIncome, ReportColors::income(), "totalIncome");
    v->addWidget(reportParts::gap(32));
    section("operating_expenses", report.expenses, "total_expenses", report.totalExpenses, ReportColors::expense(),
            "totalExpenses");
    v->addWidget(reportParts::gap(48 - NeumorphicBox::shadowMargin));
    rows->addWidget(body);

    const bool profit = report.netProfit >= 0 || isZeroAmount(report.netProfit);
    auto* net = new QWidget;
    auto* h = new QHBoxLayout(net);
    h->setContentsMargins(0, 4, 0, 4);
    auto* label = reportParts::text(tx(profit ? "net_profit" : "net_loss"), 18, QFont::Bold);
    label->setObjectName(QStringLiteral("netLabel"));
    h->addWidget(label, 1);
    auto* amount = reportParts::text(money(report.netProfit), 22, QFont::Bold, false,
                                     profit ? ReportColors::income() : ReportColors::expense());
    amount->setObjectName(QStringLiteral("netAmount"));
    h->addWidget(amount);
    rows->addWidget(reportParts::card(net, ReportColors::accent(), 0.1));
    rows->addStretch(1);
    return page;
}

}  // namespace kesto
