// The dashboard's live figures of one company: the month-to-date profit and loss and the bar
// chart's series. Both are recomputed after every write to invoices, bills or expenses (of any
// company: the tables are the signal), so the chart never leaves out a sale that the summary
// beside it counts. Writes that land while a computation runs are folded into one more run, so
// a burst of inserts costs at most two computations, and the last value always reflects the
// last write.
#pragma once

#include "core/database/database.h"
#include "features/reports/data/chart_data.h"
#include "features/reports/data/report_models.h"

#include <QDate>
#include <exception>
#include <functional>

namespace kesto {

class AppDatabase;

// From the first of the month of `today` to `today`.
ProfitLossReport monthToDate(Connection& c, const QString& companyId, QDate today);

// Starts at once; each value arrives on the receiver's thread. The dates come from the
// clock at every run, so the month rolls over with it.
Subscription watchDashboardSummary(AppDatabase& db, const QString& companyId, QObject* receiver,
                                   std::function<void(const ProfitLossReport&)> onValue,
                                   std::function<void(std::exception_ptr)> onError = {});

// The chart's buckets of `period`, dated from the clock at every run like the summary.
Subscription watchChartData(AppDatabase& db, const QString& companyId, ChartPeriod period, QObject* receiver,
                            std::function<void(const QList<MonthlyChartData>&)> onValue,
                            std::function<void(std::exception_ptr)> onError = {});

}  // namespace kesto
