// Money received and paid out in a chosen range: the cash in and out cards, the net surplus or
// deficit, and the two lists of lines.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

namespace kesto {

class ReportDateCard;

class CashFlowScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit CashFlowScreen(CellContainer& cells, QWidget* parent = nullptr);

    QDate fromDate() const;
    QDate toDate() const;
    void setFromDate(QDate date);
    void setToDate(QDate date);
    ReportDateCard* fromCard() const { return m_from; }
    ReportDateCard* toCard() const { return m_to; }

protected:
    void retranslate() override {}
    void load(const Company& company, int generation) override;
    QCoro::Task<std::optional<QString>> exportPdf(Company company) override;

private:
    QWidget* buildView(const CashFlowReport& report);
    ReportDateCard* m_from;
    ReportDateCard* m_to;
};

}  // namespace kesto
