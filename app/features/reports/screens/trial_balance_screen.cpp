/*
 * Turns a TrialBalanceReport into a table with fixed headings, a scrolling list of lines and a
 * totals card below it. compute() asks the repository for the report of one company at the date
 * card's current text, and buildView() makes a new widget tree from the result. Headings, lines
 * and totals all go through columns(), which is what keeps their amounts under one another.
 */
#include "features/reports/screens/trial_balance_screen.h"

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

namespace kesto {

namespace {

// Pixels for each amount column. With the two 8-pixel gaps a row gives 256 pixels to amounts, so a
// 400-pixel row leaves 144 for the account name.
constexpr int amountColumn = 120;

// Only the first cell stretches. The amount cells have a fixed width, so long names or figures in
// one row cannot shift the columns of another.
QWidget* columns(QWidget* first, QWidget* debit, QWidget* credit) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(8);
    h->addWidget(first, 1);
    for (QWidget* cell : {debit, credit}) {
        cell->setFixedWidth(amountColumn);
        h->addWidget(cell);
    }
    return row;
}

// AlignTrailing follows the layout direction, so figures stay at the outer edge in right-to-left
// languages too. Without a colour the cell keeps the primary tone.
TextLabel* amountCell(const QString& text, QFont::Weight weight, std::optional<QColor> color, const QString& name) {
    auto* cell = reportParts::text(text, 14, weight, false, color);
    cell->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    cell->setObjectName(name);
    return cell;
}

}  // namespace

TrialBalanceScreen::TrialBalanceScreen(CellContainer& cells, QWidget* parent)
    : StatementScreen(&ReportsPdfService::trialBalanceDocument,
                      cells, QStringLiteral("TrialBalanceScreen"), "trial_balance", parent) {
    // Called from this body because virtual calls made while a base constructor runs do not reach
    // this class's compute() and buildView().
    start();
}

QFuture<TrialBalanceReport> TrialBalanceScreen::compute(const Company& company) {
    return reports()->getTrialBalance(company.id(), dateCard()->dateText());
}

QWidget* TrialBalanceScreen::buildView(const TrialBalanceReport& report) {
    const QString code = currency();
    // An amount that isPositiveAmount() rejects shows as "-", so the unused side of a line reads
    // as blank rather than as zero.
    auto cellText = [&code](double amount) {
        return isPositiveAmount(amount) ? reportParts::bareNumber(CurrencyUtils::format(code, amount)) : QStringLiteral("-");
    };
    auto* view = new QWidget(viewParent());
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* table = new QWidget;
    auto* v = new QVBoxLayout(table);
    // Columns in line with those inside the totals card (its shadow band plus its insets).
    const int inset = NeumorphicBox::shadowMargin + 20;
    // The 20 in the inset repeats the side insets set in reportParts::card, so the two must change
    // together.
    v->setContentsMargins(inset, 0, inset, 0);
    v->setSpacing(0);
    outer->addWidget(table, 1);
    auto heading = [](const char* key) { return reportParts::text(tx(key), 13, QFont::Bold, true); };
    auto* debitHead = heading("debit");
    auto* creditHead = heading("credit");
    debitHead->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    creditHead->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    v->addWidget(columns(heading("account"), debitHead, creditHead));
    v->addWidget(new Divider);

    QVBoxLayout* rows = nullptr;
    QWidget* list = scrollingPage(rows);
    list->setObjectName(QStringLiteral("trialBalanceLines"));
    for (const TrialBalanceLine& line : report.lines) {
        auto* names = new QWidget;
        auto* nv = new QVBoxLayout(names);
        nv->setContentsMargins(0, 0, 0, 0);
        nv->setSpacing(2);
        auto* name = reportParts::text(line.name, 14, QFont::Medium);
        name->setObjectName(QStringLiteral("lineName"));
        nv->addWidget(name);
        // This label hides the outer currency code inside the loop. cellText captured the outer
        // one, so it still formats with the currency.
        auto* code = reportParts::text(line.code, 10, QFont::Normal, true);
        code->setObjectName(QStringLiteral("lineCode"));
        nv->addWidget(code);
        rows->addWidget(columns(names, amountCell(cellText(line.debit), QFont::Normal, std::nullopt, "lineDebit"),
                                amountCell(cellText(line.credit), QFont::Normal, std::nullopt, "lineCredit")));
    }
    // Takes up spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch(1);
    v->addWidget(list, 1);
    v->addWidget(new Divider);

    // Totals skip cellText, so a zero total is shown as a figure and not as "-".
    auto* totals = columns(reportParts::text(tx("total"), 15, QFont::Bold),
                           amountCell(reportParts::bareNumber(CurrencyUtils::format(code, report.totalDebit)), QFont::Bold,
                                      ReportColors::income(), "totalDebit"),
                           amountCell(reportParts::bareNumber(CurrencyUtils::format(code, report.totalCredit)),
                                      QFont::Bold, ReportColors::expense(), "totalCredit"));
    auto* card = reportParts::card(totals);
    card->setObjectName(QStringLiteral("totalsCard"));
    outer->addWidget(card);
    return view;
}

}  // namespace kesto
