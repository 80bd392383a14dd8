/*
 * Builds two stacked date cards, shares the row's width equally between them and returns both for
 * the caller to read and update.
 */
#include "features/reports/widgets/range_cards.h"

#include "core/platform/platform.h"
#include "features/reports/widgets/report_date_card.h"

namespace kesto {

RangeCards addRangeCards(QHBoxLayout* row) {
    // Read once, so both dates come from the same day even around midnight at a month's end.
    const QDate today = Platform::clock().now().date();
    auto* from = new ReportDateCard(ReportDateCard::Style::Stacked);
    from->setObjectName(QStringLiteral("fromDateCard"));
    from->setCaption(QStringLiteral("From"));
    from->setDate(QDate(today.year(), today.month(), 1));
    auto* to = new ReportDateCard(ReportDateCard::Style::Stacked);
    to->setObjectName(QStringLiteral("toDateCard"));
    to->setCaption(QStringLiteral("To"));
    to->setDate(today);
    row->addWidget(from, 1);
    row->addWidget(to, 1);
    return {from, to};
}

}  // namespace kesto
