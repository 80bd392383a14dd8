// The trial balance of the current business as of a chosen date: one row per line with its
// debit and credit, and the totals card.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

namespace kesto {

class TrialBalanceScreen : public StatementScreen<TrialBalanceReport, AsOfReportScreen> {
    Q_OBJECT
public:
    explicit TrialBalanceScreen(CellContainer& cells, QWidget* parent = nullptr);

protected:
    QFuture<TrialBalanceReport> compute(const Company& company) override;
    QWidget* buildView(const TrialBalanceReport& report) override;
};

}  // namespace kesto
