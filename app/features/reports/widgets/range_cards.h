// The "From" and "To" cards of the cash flow and inventory screens, side by side, starting at
// the first of the current month and today.
#pragma once

#include <QHBoxLayout>

namespace kesto {

class ReportDateCard;

struct RangeCards {
    ReportDateCard* from;
    ReportDateCard* to;
};

RangeCards addRangeCards(QHBoxLayout* row);

}  // namespace kesto
