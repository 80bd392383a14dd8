// The profit and loss statement of the current business for a chosen range: income, operating
// expenses and the net card.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

namespace kesto {

class ProfitLossScreen : public StatementScreen<ProfitLossReport, RangeReportScreen> {
    Q_OBJECT
public:
    explicit ProfitLossScreen(CellContainer& cells, QWidget* parent = nullptr);

protected:
    void retranslate() override;
    QFuture<ProfitLossReport> compute(const Company& company) override;
    QWidget* buildView(const ProfitLossReport& report) override;
};

}  // namespace kesto
