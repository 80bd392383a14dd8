// Every financial statement, summed on demand straight from the operational tables of one
// company (invoices, bills, expenses, products, bank accounts and their transactions,
// payments). The journal and the chart of accounts play no part: codes and names are fixed.
//
//   ReportsRepository reports(db);
//   TrialBalanceReport tb = co_await reports.getTrialBalance(companyId, "2026-03-31");
//
// Each statement is one job on the database worker, so all its reads see the same state.
// The overloads taking a Connection& run inside a job that is already running.
#pragma once

#include "features/reports/data/chart_data.h"
#include "features/reports/data/report_models.h"

#include <QFuture>
#include <QString>

namespace kesto {

class AppDatabase;
class Connection;

class ReportsRepository {
public:
    explicit ReportsRepository(AppDatabase& database) : m_db(database) {}

    // Balances on and before asOfDate; bank opening balances and stock have no date.
    QFuture<TrialBalanceReport> getTrialBalance(QString companyId, QString asOfDate);
    static TrialBalanceReport getTrialBalance(Connection& c, const QString& companyId, const QString& asOfDate);

    // Income and expenses dated fromDate to toDate, both ends included.
    QFuture<ProfitLossReport> getProfitLoss(QString companyId, QString fromDate, QString toDate);
    static ProfitLossReport getProfitLoss(Connection& c, const QString& companyId, const QString& fromDate,
                                          const QString& toDate);

    QFuture<BalanceSheetReport> getBalanceSheet(QString companyId, QString asOfDate);
    static BalanceSheetReport getBalanceSheet(Connection& c, const QString& companyId, const QString& asOfDate);

    QFuture<CashFlowReport> getCashFlow(QString companyId, QString fromDate, QString toDate);
    static CashFlowReport getCashFlow(Connection& c, const QString& companyId, const QString& fromDate,
                                      const QString& toDate);

    QFuture<InventoryReport> getInventoryReport(QString companyId, QString fromDate, QString toDate);
    static InventoryReport getInventoryReport(Connection& c, const QString& companyId, const QString& fromDate,
                                              const QString& toDate);

    // The chart series of the period ending today (the clock's local date, read once).
    QFuture<QList<MonthlyChartData>> getChartData(QString companyId, ChartPeriod period);
    static QList<MonthlyChartData> getChartData(Connection& c, const QString& companyId,
                                                const QList<ChartBucket>& buckets);

    AppDatabase& database() const { return m_db; }

private:
    // Income of the range as the profit and loss counts it (no tax, no discount).
    static double getSalesForRange(Connection& c, const QString& companyId, const QString& from, const QString& to);
    // Bill subtotals and expense amounts of the range, taxes left out.
    static double getExpensesForRange(Connection& c, const QString& companyId, const QString& from,
                                      const QString& to);

    AppDatabase& m_db;
};

}  // namespace kesto
