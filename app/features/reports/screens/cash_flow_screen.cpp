#include "features/reports/screens/cash_flow_screen.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "features/reports/data/report_export.h"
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
    : ReportScreen(cells, QStringLiteral("CashFlowScreen"), Wording::English, parent) {
    const RangeCards cards = addRangeCards([this](QDate d) { setFromDate(d); }, [this](QDate d) { setToDate(d); });
    m_from = cards.from;
    m_to = cards.to;
    setTitle(QStringLiteral("Cash Flow"));
    start();
}

QDate CashFlowScreen::fromDate() const { return m_from->date(); }
QDate CashFlowScreen::toDate() const { return m_to->date(); }

void CashFlowScreen::setFromDate(QDate date) {
    m_from->setDate(date);
    reload();
}

void CashFlowScreen::setToDate(QDate date) {
    m_to->setDate(date);
    reload();
}

void CashFlowScreen::load(const Company& company, int generation) {
    showWhenDone(reports()->getCashFlow(company.id(), m_from->dateText(), m_to->dateText()), generation,
                 [this](const CashFlowReport& r) { return buildView(r); });
}

QCoro::Task<std::optional<QString>> CashFlowScreen::exportPdf(Company company) {
    // Every awaited future is a named local: temporaries inside a co_await are not safe here.
    const QString currency = company.baseCurrency();
    const auto repository = reports();
    QFuture<CashFlowReport> computing = repository->getCashFlow(company.id(), m_from->dateText(), m_to->dateText());
    const CashFlowReport report = co_await computing;
    QFuture<std::optional<QString>> saving =
        exportReportPdf([company, report, currency] { return ReportsPdfService::cashFlowDocument(company, report, currency); });
    std::optional<QString> path = co_await saving;
    co_return path;
}

QWidget* CashFlowScreen::buildView(const CashFlowReport& report) {
    const QString code = currency();
    auto money = [&code](double amount) { return CurrencyUtils::format(code, amount); };
    QVBoxLayout* rows = nullptr;
    QWidget* page = scrollingPage(rows);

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

    const bool surplus = report.netCashFlow >= 0 || isZeroAmount(report.netCashFlow);
    const QColor netColor = surplus ? ReportColors::surplus() : ReportColors::expense();
    auto* net = new QWidget;
    auto* nh = new QHBoxLayout(net);
    nh->setContentsMargins(0, 4, 0, 4);
    auto* netLabel = reportParts::text(surplus ? QStringLiteral("Net Cash Surplus") : QStringLiteral("Net Cash Deficit"),
                                       17, QFont::Bold);
    netLabel->setObjectName(QStringLiteral("netLabel"));
    nh->addWidget(netLabel, 1);
    auto* netAmount = reportParts::text(money(std::abs(report.netCashFlow)), 22, QFont::Bold, false, netColor);
    netAmount->setObjectName(QStringLiteral("netAmount"));
    nh->addWidget(netAmount);
    rows->addWidget(reportParts::card(net, netColor, 0.08));

    auto section = [&](const QString& title, ReportIcon icon, const QColor& color, const QList<CashFlowLine>& lines,
                       const QString& empty, const QString& listName) {
        auto* head = new QWidget;
        auto* hh = new QHBoxLayout(head);
        hh->setContentsMargins(NeumorphicBox::shadowMargin, 14, NeumorphicBox::shadowMargin, 2);
        hh->setSpacing(8);
        hh->addWidget(new ReportIconView(icon, color, 20));
        hh->addWidget(reportParts::text(title, 16, QFont::Bold), 1);
        rows->addWidget(head);
        if (lines.isEmpty()) {
            auto* none = reportParts::text(empty, 14, QFont::Normal, true);
            none->setAlignment(Qt::AlignCenter);
            none->setObjectName(listName + QStringLiteral("Empty"));
            none->setContentsMargins(0, 18, 0, 18);
            rows->addWidget(none);
            return;
        }
        for (const CashFlowLine& line : lines) {
            auto* tile = new QWidget;
            auto* th = new QHBoxLayout(tile);
            th->setContentsMargins(0, 0, 0, 0);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto* description = reportParts::text(line.description, 14, QFont::Medium);
            description->setElided(true);
            texts->addWidget(description);
            texts->addWidget(reportParts::text(line.date, 12, QFont::Normal, true));
            th->addLayout(texts, 1);
            auto* amount = reportParts::text(money(line.amount), 14, QFont::Bold, false, color);
            amount->setObjectName(listName + QStringLiteral("Amount"));
            th->addWidget(amount);
            auto* card = reportParts::card(tile);
            card->setInsets(QMargins(18, 10, 18, 10));
            card->setObjectName(listName + QStringLiteral("Tile"));
            rows->addWidget(card);
        }
    };
    section(QStringLiteral("Cash In"), ReportIcon::ArrowDown, ReportColors::income(), report.inflows,
            QStringLiteral("No cash received in this period"), QStringLiteral("inflow"));
    section(QStringLiteral("Cash Out"), ReportIcon::ArrowUp, ReportColors::expense(), report.outflows,
            QStringLiteral("No cash paid out in this period"), QStringLiteral("outflow"));
    rows->addStretch(1);
    return page;
}

}  // namespace kesto
