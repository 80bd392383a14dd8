// Money received and paid out in a chosen range: the cash in and out cards, the net surplus or
// deficit, and the two lists of lines.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

namespace kesto {

class CashFlowScreen : public StatementScreen<CashFlowReport, RangeReportScreen> {
    Q_OBJECT
public:
    explicit CashFlowScreen(CellContainer& cells, QWidget* parent = nullptr);

protected:
    void retranslate() override {}
    QFuture<CashFlowReport> compute(const Company& company) override;
    QWidget* buildView(const CashFlowReport& report) override;
};

}  // namespace kesto
