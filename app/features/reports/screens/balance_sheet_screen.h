// The balance sheet of the current business as of a chosen date: assets, liabilities and
// equity with their totals, and the closing card that warns when the two sides differ.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/widgets/report_date_card.h"

namespace kesto {


class BalanceSheetScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit BalanceSheetScreen(CellContainer& cells, QWidget* parent = nullptr);

    QDate asOfDate() const { return m_card->date(); }
    void setAsOfDate(QDate date);
    ReportDateCard* dateCard() const { return m_card; }

protected:
    void retranslate() override;
    void load(const Company& company, int generation) override;
    QCoro::Task<std::optional<QString>> exportPdf(Company company) override;

private:
    QWidget* buildView(const BalanceSheetReport& report);
    ReportDateCard* m_card;
};

// Whether the closing card warns: assets and liabilities plus equity more than 0.01 apart.
bool isOutOfBalance(const BalanceSheetReport& report);

}  // namespace kesto
