// Cells of the reports: the repository, the chart's period and series per company.
#pragma once

#include "core/database/app_database.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/reports/data/reports_repository.h"

#include <memory>

namespace kesto {

inline const Cell<std::shared_ptr<ReportsRepository>> reportsRepositoryProvider{
    "reportsRepositoryProvider", [](CellRef ref) {
        std::shared_ptr<AppDatabase> db = ref.watch(databaseProvider);
        // The repository holds the database by reference: keep it alive as long.
        return std::shared_ptr<ReportsRepository>(new ReportsRepository(*db), [db](ReportsRepository* r) { delete r; });
    }};

// Shared by every business and not stored: each start begins with days.
inline const StateCell<ChartPeriod> chartPeriodProvider{"chartPeriodProvider", [](CellRef) { return ChartPeriod::daily; }};

// The chart series of one company; recomputed when the period changes, not on writes.
inline const CellFamily<FutureCell<QList<MonthlyChartData>>, QString> chartDataProvider{
    "chartDataProvider", [](CellRef ref, const QString& companyId) {
        const ChartPeriod period = ref.watch(chartPeriodProvider);
        return ref.read(reportsRepositoryProvider)->getChartData(companyId, period);
    }};

}  // namespace kesto
