// The trial balance of the current business as of a chosen date: one row per line with its
// debit and credit, and the totals card.
#pragma once

#include "features/reports/data/report_models.h"
#include "features/reports/screens/report_screen.h"

namespace kesto {

class ReportDateCard;

class TrialBalanceScreen : public ReportScreen {
    Q_OBJECT
public:
    explicit TrialBalanceScreen(CellContainer& cells, QWidget* parent = nullptr);

    QDate asOfDate() const { return m_asOfDate; }
    // What a pick in the date picker does.
    void setAsOfDate(QDate date);
    ReportDateCard* dateCard() const { return m_card; }

protected:
    void retranslate() override;
    void load(const Company& company, int generation) override;
    QCoro::Task<std::optional<QString>> exportPdf(Company company) override;

private:
    QWidget* buildView(const TrialBalanceReport& report);
    QDate m_asOfDate;
    ReportDateCard* m_card;
};

}  // namespace kesto
