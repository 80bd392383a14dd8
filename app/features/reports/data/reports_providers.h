// Cells of the reports: the repository, the chart's period and series per company, the
// dashboard's month-to-date summary and the invoices of the tax report.
#pragma once

#include "core/database/app_database.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/auth/data/current_company.h"
#include "features/reports/data/dashboard_summary.h"
#include "features/reports/data/reports_repository.h"
#include "features/reports/data/tax_invoices.h"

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

// The chart series of one company: loading again when the period changes, and recomputed in
// place after every write to the documents it sums, as the summary beside it is.
inline const CellFamily<StreamCell<QList<MonthlyChartData>>, QString> chartDataProvider{
    "chartDataProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<MonthlyChartData>> sink) {
        const ChartPeriod period = ref.watch(chartPeriodProvider);
        std::shared_ptr<AppDatabase> db = ref.watch(databaseProvider);
        auto subscription = std::make_shared<Subscription>(watchChartData(
            *db, companyId, period, ref.context(), [sink](const QList<MonthlyChartData>& data) { sink.add(data); },
            [sink](std::exception_ptr error) { sink.addError(error); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// The month-to-date profit and loss of the current company: none until the first figures,
// none for good without a company; restarts when the current company changes.
inline const StreamCell<std::optional<ProfitLossReport>> dashboardSummaryProvider{
    "dashboardSummaryProvider", [](CellRef ref, StreamSink<std::optional<ProfitLossReport>> sink) {
        sink.add(std::nullopt);
        const AsyncValue<std::optional<Company>> company = ref.watch(currentCompanyProvider);
        if (company.hasError()) {
            sink.addError(company.error());
            return;
        }
        if (company.isLoading() || !company.hasValue() || !company.value()) return;
        std::shared_ptr<AppDatabase> db = ref.watch(databaseProvider);
        auto subscription = std::make_shared<Subscription>(watchDashboardSummary(
            *db, company.value()->id(), ref.context(),
            [sink](const ProfitLossReport& report) { sink.add(report); },
            [sink](std::exception_ptr error) { sink.addError(error); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

// A company's taxed, issued invoices, newest first; kept for the life of the container.
inline const CellFamily<StreamCell<QList<TaxInvoiceRow>>, QString> taxInvoicesProvider{
    "taxInvoicesProvider", [](CellRef ref, const QString& companyId, StreamSink<QList<TaxInvoiceRow>> sink) {
        std::shared_ptr<AppDatabase> db = ref.watch(databaseProvider);
        auto subscription = std::make_shared<Subscription>(watchTaxInvoices(
            *db, companyId, ref.context(), [sink](const QList<TaxInvoiceRow>& rows) { sink.add(rows); },
            [sink](std::exception_ptr error) { sink.addError(error); }));
        ref.onDispose([subscription] { subscription->reset(); });
    }};

}  // namespace kesto
