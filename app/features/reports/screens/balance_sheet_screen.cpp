/*
 * Builds the balance sheet page from one computed report. compute asks the repository for the
 * figures as of the single chosen date, and buildView lays them out as three account sections
 * followed by a closing card. The card sets liabilities plus equity beside the assets total above,
 * and isOutOfBalance decides whether it also carries a warning.
 */
#include "features/reports/screens/balance_sheet_screen.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "core/utils/currency_utils.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/widgets/report_date_card.h"
#include "features/reports/widgets/report_parts.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace kesto {

// The margin of 0.01 absorbs rounding in the double sums. Assets of 1000.00 against 600.00 plus
// 399.98 are 0.02 apart and warn; against 600.00 plus 399.995 they are 0.005 apart and pass. The
// sign of the gap plays no part.
bool isOutOfBalance(const BalanceSheetReport& report) {
    return std::abs(report.totalAssets - (report.totalLiabilities + report.totalEquity)) > 0.01;
}

BalanceSheetScreen::BalanceSheetScreen(CellContainer& cells, QWidget* parent)
    : StatementScreen(&ReportsPdfService::balanceSheetDocument,
                      cells, QStringLiteral("BalanceSheetScreen"), "balance_sheet", parent) {
    // Called here and not in a base constructor, because virtual calls reach this class's
    // overrides only once its own constructor body runs.
    start();
}

QFuture<BalanceSheetReport> BalanceSheetScreen::compute(const Company& company) {
    return reports()->getBalanceSheet(company.id(), dateCard()->dateText());
}

QWidget* BalanceSheetScreen::buildView(const BalanceSheetReport& report) {
    const QString code = currency();
    // Holding code by reference is fine here, since money is used only before buildView returns. A
    // callback that runs later would need a copy.
    auto money = [&code](double amount) { return CurrencyUtils::format(code, amount); };
    QVBoxLayout* rows = nullptr;
    QWidget* page = scrollingPage(rows, viewParent());
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    v->setSpacing(0);
    // Adds one block of accounts with its total, then a gap of 20. The caption and totalKey are
    // translation keys, while totalName is passed on untranslated as a plain name.
    auto section = [&](const char* caption, const QList<AccountBalance>& lines, const char* totalKey, double total,
                       const QColor& color, const char* totalName) {
        reportParts::addAccountSection(v, tx(caption), lines, code, tx(totalKey), total, color, 17,
                                       QString::fromLatin1(totalName));
        v->addWidget(reportParts::gap(20));
    };
    section("assets", report.assets, "total_assets", report.totalAssets, ReportColors::income(), "totalAssets");
    section("liabilities", report.liabilities, "total_liabilities", report.totalLiabilities, ReportColors::expense(),
            "totalLiabilities");
    section("equity", report.equity, "total_equity", report.totalEquity, ReportColors::accent(), "totalEquity");
    rows->addWidget(body);

    auto* closing = new QWidget;
    auto* cv = new QVBoxLayout(closing);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(8);
    cv->addWidget(reportParts::amountRow(tx("total_liabilities_and_equity"),
                                         money(report.totalLiabilities + report.totalEquity), QFont::Bold, 17,
                                         std::nullopt, QStringLiteral("totalLiabilitiesAndEquity")));
    // Uses the same sum that the row above shows, so the warning and the visible totals come from
    // the same figures.
    if (isOutOfBalance(report)) {
        auto* warning = reportParts::text(tx("balance_sheet_not_balanced"), 14, QFont::Bold, false, ReportColors::expense());
        warning->setObjectName(QStringLiteral("notBalanced"));
        cv->addWidget(warning);
    }
    auto* card = reportParts::card(closing);
    card->setObjectName(QStringLiteral("closingCard"));
    rows->addWidget(card);
    rows->addStretch(1);
    return page;
}

}  // namespace kesto
