// The profit and loss statement of the current business for a chosen range: income, operating
// expenses and the net card.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"
#include "features/reports/widgets/report_date_card.h"

namespace kesto {


class ProfitLossScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit ProfitLossScreen(CellContainer& cells, QWidget* parent = nullptr);

    QDate fromDate() const { return m_from->date(); }
    QDate toDate() const { return m_to->date(); }
    void setFromDate(QDate date);
    void setToDate(QDate date);
    ReportDateCard* fromCard() const { return m_from; }
    ReportDateCard* toCard() const { return m_to; }

protected:
    void retranslate() override;
    void load(const Company& company, int generation) override;
    QCoro::Task<std::optional<QString>> exportPdf(Company company) override;

private:
    QWidget* buildView(const ProfitLossReport& report);
    ReportDateCard* m_from;
    ReportDateCard* m_to;
};

}  // namespace kesto
