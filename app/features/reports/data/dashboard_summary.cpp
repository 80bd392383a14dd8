/*
 * Supplies the dashboard with a month-to-date profit and loss report and with chart figures, each
 * as a watched query over the same document tables. The clock is read inside the query functions,
 * so each run works with the day on which it happens.
 */
#include "features/reports/data/dashboard_summary.h"

#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "features/reports/data/reports_repository.h"

namespace kesto {

ProfitLossReport monthToDate(Connection& c, const QString& companyId, QDate today) {
    const QString to = today.toString(Qt::ISODate);
    // The first eight characters of the ISO date keep year, month and both dashes: "2024-05-17"
    // gives "2024-05-" and then "2024-05-01".
    return ReportsRepository::getProfitLoss(c, companyId, to.left(8) + QStringLiteral("01"), to);
}

namespace {

const QStringList kDocumentTables{QStringLiteral("invoices"), QStringLiteral("bills"), QStringLiteral("expenses")};

}  // namespace

Subscription watchDashboardSummary(AppDatabase& db, const QString& companyId, QObject* receiver,
                                   std::function<void(const ProfitLossReport&)> onValue,
                                   std::function<void(std::exception_ptr)> onError) {
    return db.watchQuery<ProfitLossReport>(
        kDocumentTables, [companyId](Connection& c) { return monthToDate(c, companyId, Platform::clock().now().date()); },
        receiver, std::move(onValue), std::move(onError));
}

Subscription watchChartData(AppDatabase& db, const QString& companyId, ChartPeriod period, QObject* receiver,
                            std::function<void(const QList<MonthlyChartData>&)> onValue,
                            std::function<void(std::exception_ptr)> onError) {
    // The company id and the period are captured by value because the query can run after this
    // function has returned. The buckets are built anew in each run.
    return db.watchQuery<QList<MonthlyChartData>>(
        kDocumentTables,
        [companyId, period](Connection& c) {
            return ReportsRepository::getChartData(c, companyId, chartBuckets(period, Platform::clock().now().date()));
        },
        receiver, std::move(onValue), std::move(onError));
}

}  // namespace kesto
