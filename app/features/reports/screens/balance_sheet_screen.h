// The balance sheet of the current business as of a chosen date: assets, liabilities and
// equity with their totals, and the closing card that warns when the two sides differ.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

namespace kesto {

class BalanceSheetScreen : public StatementScreen<BalanceSheetReport, AsOfReportScreen> {
    Q_OBJECT
public:
    explicit BalanceSheetScreen(CellContainer& cells, QWidget* parent = nullptr);

protected:
    QFuture<BalanceSheetReport> compute(const Company& company) override;
    QWidget* buildView(const BalanceSheetReport& report) override;
};

// Whether the closing card warns: assets and liabilities plus equity more than 0.01 apart.
bool isOutOfBalance(const BalanceSheetReport& report);

}  // namespace kesto
