/*
 * Checks the date ranges behind the sales chart, the sums that fill them, and the live chart and
 * dashboard figures that follow database writes. The bucket tests call a function of period and
 * day directly. The others share a fixture that seeds rows in a database job and fixes the clock
 * first, because "today" decides which rows count. The live tests then subscribe, write again and
 * wait for the expected figure, since updates arrive asynchronously; where nothing should change
 * they let things settle instead.
 */
#include "features/reports/data/chart_data.h"
#include "features/reports/data/dashboard_summary.h"
#include "features/reports/data/reports_providers.h"

#include "books_seed.h"
#include "kesto_test.h"
#include "wait.h"

#include <ostream>

namespace kesto {

// Lets GoogleTest print a readable bucket when a comparison fails. It finds this overload by
// argument-dependent lookup, so both PrintTo functions stay outside the unnamed namespace below.
void PrintTo(const ChartBucket& b, std::ostream* os) {
    *os << b.label.toStdString() << " " << b.from.toStdString() << ".." << b.to.toStdString();
}
void PrintTo(const MonthlyChartData& d, std::ostream* os) {
    *os << d.label.toStdString() << " sales " << d.sales << " expenses " << d.expenses;
}

namespace {

using testing::await;
using testing::BooksSeed;
using testing::otherId;
using testing::shopId;

// The day is part of the case rather than read from the clock, so month ends, leap years and year
// ends can be listed side by side.
struct BucketCase {
    const char* name;
    ChartPeriod period;
    QDate today;
    QList<ChartBucket> buckets;
};

// Buckets run from oldest to newest with both end dates included. For months, quarters and years
// the last one reaches the end of its period even when today falls in the middle: 15 March gives a
// bucket up to 31 March. Days and weeks end today instead.
TEST(ChartBuckets, RangesAndLabelsForFixedDays) {
    const QList<ChartBucket> octoberToMarch = {
        {"Oct", "2025-10-01", "2025-10-31"}, {"Nov", "2025-11-01", "2025-11-30"}, {"Dec", "2025-12-01", "2025-12-31"},
        {"Jan", "2026-01-01", "2026-01-31"}, {"Feb", "2026-02-01", "2026-02-28"}, {"Mar", "2026-03-01", "2026-03-31"}};
    const QList<BucketCase> cases = {
        {"15 March, monthly", ChartPeriod::monthly, {2026, 3, 15}, octoberToMarch},
        {"15 March, six months: the same months", ChartPeriod::sixMonth, {2026, 3, 15}, octoberToMarch},
        {"10 February, quarterly reaches back into last year", ChartPeriod::quarterly, {2026, 2, 10},
         {{"Q2", "2025-04-01", "2025-06-30"}, {"Q3", "2025-07-01", "2025-09-30"},
          {"Q4", "2025-10-01", "2025-12-31"}, {"Q1", "2026-01-01", "2026-03-31"}}},
        {"31 December, quarterly stays in the year", ChartPeriod::quarterly, {2026, 12, 31},
         {{"Q1", "2026-01-01", "2026-03-31"}, {"Q2", "2026-04-01", "2026-06-30"},
          {"Q3", "2026-07-01", "2026-09-30"}, {"Q4", "2026-10-01", "2026-12-31"}}},
        {"31 May of a leap year: February ends on the 29th", ChartPeriod::monthly, {2024, 5, 31},
         {{"Dec", "2023-12-01", "2023-12-31"}, {"Jan", "2024-01-01", "2024-01-31"}, {"Feb", "2024-02-01", "2024-02-29"},
          {"Mar", "2024-03-01", "2024-03-31"}, {"Apr", "2024-04-01", "2024-04-30"}, {"May", "2024-05-01", "2024-05-31"}}},
        {"31 May of a common year: February ends on the 28th", ChartPeriod::monthly, {2026, 5, 31},
         {{"Dec", "2025-12-01", "2025-12-31"}, {"Jan", "2026-01-01", "2026-01-31"}, {"Feb", "2026-02-01", "2026-02-28"},
          {"Mar", "2026-03-01", "2026-03-31"}, {"Apr", "2026-04-01", "2026-04-30"}, {"May", "2026-05-01", "2026-05-31"}}},
        {"January: days across the year end", ChartPeriod::daily, {2026, 1, 2},
         {{"Sat", "2025-12-27", "2025-12-27"}, {"Sun", "2025-12-28", "2025-12-28"}, {"Mon", "2025-12-29", "2025-12-29"},
          {"Tue", "2025-12-30", "2025-12-30"}, {"Wed", "2025-12-31", "2025-12-31"}, {"Thu", "2026-01-01", "2026-01-01"},
          {"Fri", "2026-01-02", "2026-01-02"}}},
        {"January: months across the year end", ChartPeriod::monthly, {2026, 1, 20},
         {{"Aug", "2025-08-01", "2025-08-31"}, {"Sep", "2025-09-01", "2025-09-30"}, {"Oct", "2025-10-01", "2025-10-31"},
          {"Nov", "2025-11-01", "2025-11-30"}, {"Dec", "2025-12-01", "2025-12-31"}, {"Jan", "2026-01-01", "2026-01-31"}}},
        // The clocks go forward on 29 March in Europe: a day of 23 hours must not repeat a date.
        {"days across a daylight-saving night", ChartPeriod::daily, {2026, 3, 30},
         {{"Tue", "2026-03-24", "2026-03-24"}, {"Wed", "2026-03-25", "2026-03-25"}, {"Thu", "2026-03-26", "2026-03-26"},
          {"Fri", "2026-03-27", "2026-03-27"}, {"Sat", "2026-03-28", "2026-03-28"}, {"Sun", "2026-03-29", "2026-03-29"},
          {"Mon", "2026-03-30", "2026-03-30"}}},
        {"weeks: W8 ends today, W1 ends 49 days ago", ChartPeriod::weekly, {2026, 3, 15},
         {{"W1", "2026-01-19", "2026-01-25"}, {"W2", "2026-01-26", "2026-02-01"}, {"W3", "2026-02-02", "2026-02-08"},
          {"W4", "2026-02-09", "2026-02-15"}, {"W5", "2026-02-16", "2026-02-22"}, {"W6", "2026-02-23", "2026-03-01"},
          {"W7", "2026-03-02", "2026-03-08"}, {"W8", "2026-03-09", "2026-03-15"}}},
        {"years", ChartPeriod::yearly, {2026, 6, 15},
         {{"2022", "2022-01-01", "2022-12-31"}, {"2023", "2023-01-01", "2023-12-31"}, {"2024", "2024-01-01", "2024-12-31"},
          {"2025", "2025-01-01", "2025-12-31"}, {"2026", "2026-01-01", "2026-12-31"}}},
    };
    for (const BucketCase& tc : cases) {
        // The loop goes on after a mismatch, so the trace has to say which case a failure belongs
        // to.
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(chartBuckets(tc.period, tc.today), tc.buckets);
    }
}

// Labels are compared as fixed English text, so they must not follow the default locale, which
// would give Arabic names here.
TEST(ChartBuckets, WeekdayLabelsStayEnglishUnderAnotherLocale) {
    // A default-constructed QLocale copies the current default, which makes this the value to
    // restore.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    const QList<ChartBucket> days = chartBuckets(ChartPeriod::daily, {2026, 3, 15});
    const QList<ChartBucket> months = chartBuckets(ChartPeriod::monthly, {2026, 3, 15});
    // Restored before the first ASSERT: a failing ASSERT returns from the test at once and would
    // leave the Arabic default to the tests that run after it.
    QLocale::setDefault(before);
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days.last().label, "Sun");
    EXPECT_EQ(months.last().label, "Mar");
    EXPECT_EQ(toString(ChartPeriod::sixMonth), "ChartPeriod.sixMonth");
}

class ChartDataTest : public testing::KestoTest {
protected:
    // Runs the inserts in one transaction and waits for it, so the rows are in place when this
    // returns. The callback is copied into the job, and the BooksSeed lives inside the job because
    // it refers to that job's connection.
    void seed(const std::function<void(BooksSeed&)>& fill) {
        await(db.transaction([fill](Connection& c) {
            BooksSeed s(c);
            fill(s);
        }));
    }
    // Declared before the repository built on it, so it is destroyed after it.
    AppDatabase db;
    ReportsRepository reports{db};
};

// Status, company, tax and date range are checked together: a row that should be left out carries
// 500 or 1000, so counting one by mistake shows up clearly in the sums.
TEST_F(ChartDataTest, BucketsSumSalesAndExpensesWithoutTax) {
    // One minute before midnight, the day must still be 15 March.
    fakes.clock->current = QDateTime(QDate(2026, 3, 15), QTime(23, 59));
    seed([](BooksSeed& s) {
        // Adds 105 to March, the subtotal of 100 plus the delivery of 5. The tax of 17 and the
        // discount of 40 do not enter the expected figure.
        s.invoice({.date = "2026-03-01", .subtotal = 100, .discount = 40, .delivery = 5, .tax = 17, .total = 82});
        // Dated after today but inside the March bucket, so its 10 counts and March comes to 115.
        s.invoice({.date = "2026-03-31", .status = "paid", .subtotal = 10, .total = 10});
        s.invoice({.date = "2026-02-10", .status = "draft", .subtotal = 1000});
        s.invoice({.date = "2026-02-11", .status = "cancelled", .subtotal = 1000});
        s.invoice({.date = "2026-02-12", .subtotal = 1000, .companyId = otherId});
        // A draft bill counts as an expense, unlike the draft invoice above, which is no sale. Its
        // tax of 7 stays out, so February shows 20.
        s.bill({.date = "2026-02-28", .status = "draft", .subtotal = 20, .tax = 7, .total = 27});
        s.bill({.date = "2026-02-28", .status = "cancelled", .subtotal = 500});
        // A pending expense counts without its tax of 9, so January shows 30; the rejected one on
        // the same day adds nothing.
        s.expense({.date = "2026-01-31", .amount = 30, .tax = 9});
        s.expense({.date = "2026-01-31", .status = "rejected", .amount = 500});
        s.expense({.date = "2025-09-30", .amount = 500});  // before the first bucket
    });
    const QList<MonthlyChartData> months = await(reports.getChartData(shopId, ChartPeriod::monthly));
    // Months without rows still appear with zeros, so the chart has six points whatever was sold.
    EXPECT_EQ(months, (QList<MonthlyChartData>{{"Oct", 0, 0}, {"Nov", 0, 0}, {"Dec", 0, 0}, {"Jan", 0, 30},
                                               {"Feb", 0, 20}, {"Mar", 115, 0}}));
}

// Covers the path from a committed write or a new period to the value that a listener of the chart
// sees.
TEST_F(ChartDataTest, ChartFollowsThePeriodAndEveryWrite) {
    fakes.clock->current = QDateTime(QDate(2026, 3, 15), QTime(9, 0));
    seed([](BooksSeed& s) { s.invoice({.date = "2026-03-15", .subtotal = 10}); });
    // The database is a member of the fixture, so the shared pointer gets a deleter that does
    // nothing. An ordinary one would delete an object that was never allocated with new.
    CellContainer cells({databaseProvider.overrideWithValue(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}))});
    const auto& member = chartDataProvider(shopId);
    auto last = [&] { return cells.read(member); };
    QList<bool> loading;
    // The listener subscribes to the chart and records each loading state, which the check for a
    // spinner needs later.
    cells.listen(member, nullptr, [&](const auto& v) { loading.append(v.isLoading()); });
    ASSERT_TRUE(testing::waitUntil([&] { return last().hasValue(); }));
    // No period has been set yet, so seven buckets show that the chart starts out daily.
    ASSERT_EQ(last().value().size(), 7);
    EXPECT_EQ(last().value().last(), (MonthlyChartData{"Sun", 10, 0}));

    // Today's sale and expense show beside the summary's, without a spinner in between.
    loading.clear();
    seed([](BooksSeed& s) {
        s.invoice({.date = "2026-03-15", .subtotal = 5});
        s.expense({.date = "2026-03-14", .amount = 7});
    });
    // The sale and the expense are committed together, so once 10 + 5 = 15 shows, the expense can
    // be checked without another wait.
    ASSERT_TRUE(testing::waitUntil([&] { return last().hasValue() && last().value().last().sales == 15; }));
    // Index 6 is today, Sunday the 15th, so index 5 is Saturday the 14th.
    EXPECT_EQ(last().value().at(5), (MonthlyChartData{"Sat", 0, 7}));
    EXPECT_FALSE(loading.contains(true));

    // Changing the period has to recompute the chart without a write. The number of buckets, five
    // years instead of seven days, tells the new result from the old.
    cells.set(chartPeriodProvider, ChartPeriod::yearly);
    ASSERT_TRUE(testing::waitUntil([&] { return last().hasValue() && last().value().size() == 5; }));
    EXPECT_EQ(last().value().last(), (MonthlyChartData{"2026", 15, 7}));
    // Another company's write is a signal too, but changes none of this one's figures.
    seed([](BooksSeed& s) { s.invoice({.date = "2026-03-15", .subtotal = 99, .companyId = otherId}); });
    // Waiting for a condition would succeed at once here, as the figures are expected to stay the
    // same. Settling gives a wrong update time to arrive.
    testing::settle();
    EXPECT_EQ(last().value().last(), (MonthlyChartData{"2026", 15, 7}));
}

// ---- dashboard summary -----------------------------------------------------------------------

TEST_F(ChartDataTest, SummaryIsMonthToDateAndFollowsEveryWrite) {
    fakes.clock->current = QDateTime(QDate(2026, 3, 15), QTime(12, 0));
    seed([](BooksSeed& s) {
        s.invoice({.date = "2026-03-01", .subtotal = 100});
        s.invoice({.date = "2026-02-28", .subtotal = 1000});  // last month
        s.invoice({.date = "2026-03-16", .subtotal = 1000});  // after today
    });
    // The receiver and the list are declared before the subscription, so they outlive it and the
    // callback never appends to a destroyed list.
    QObject receiver;
    QList<ProfitLossReport> seen;
    Subscription sub = watchDashboardSummary(db, shopId, &receiver, [&](const ProfitLossReport& r) { seen.append(r); });
    ASSERT_TRUE(testing::waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.last().fromDate, "2026-03-01");
    EXPECT_EQ(seen.last().toDate, "2026-03-15");
    EXPECT_EQ(seen.last().totalIncome, 100);

    seed([](BooksSeed& s) { s.expense({.date = "2026-03-15", .amount = 30}); });
    ASSERT_TRUE(testing::waitUntil([&] { return seen.last().totalExpenses == 30; }));
    EXPECT_EQ(seen.last().netProfit, 70);

    // A burst of separate writes, of another company too: few recomputations, the last one current.
    const qsizetype before = seen.size();
    // The jobs are not awaited, so they pile up. The counter is captured by value because a job
    // may run after the loop has moved on. Odd numbers go to this company: 25 expenses of 1 on top
    // of 30 make 55.
    for (int i = 0; i < 50; ++i) db.run([i](Connection& c) {
        BooksSeed(c).expense({.date = "2026-03-10", .amount = 1, .companyId = i % 2 ? shopId : otherId});
    });
    ASSERT_TRUE(testing::waitUntil([&] { return seen.last().totalExpenses == 55; }));
    // Gives late recomputations time to arrive, so the next check would catch an older figure
    // delivered after 55.
    testing::settle();
    EXPECT_EQ(seen.last().totalExpenses, 55);
    // Fewer reports than writes shows that changes are merged rather than recomputed one by one.
    EXPECT_LT(seen.size() - before, 50);
}

// Without a current company the cell must settle on a value that holds no report, rather than stay
// loading or fail.
TEST_F(ChartDataTest, SummaryCellFollowsTheCurrentCompany) {
    fakes.clock->current = QDateTime(QDate(2026, 3, 15), QTime(12, 0));
    await(db.run([](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO companies (id, name, created_at) VALUES (?, 'Shop', '2026-01-01')"),
                  {SqlValue::text(shopId)});
        BooksSeed(c).invoice({.date = "2026-03-02", .subtotal = 40});
    }));
    const Company shop = await(db.get(Select(db.companies()))).first();
    const auto noDelete = [](AppDatabase*) {};
    // Each pass builds its own container, so no cell state carries over from the pass without a
    // company.
    for (const bool withCompany : {false, true}) {
        SCOPED_TRACE(withCompany ? "with a company" : "without a company");
        CellContainer cells({databaseProvider.overrideWithValue(std::shared_ptr<AppDatabase>(&db, noDelete)),
                             currentCompanyProvider.overrideWith(
                                 [&](CellRef, StreamSink<std::optional<Company>> sink) {
                                     sink.add(withCompany ? std::optional<Company>(shop) : std::nullopt);
                                 })});
        auto summary = [&] { return cells.read(dashboardSummaryProvider); };
        cells.listen(dashboardSummaryProvider, nullptr, [](const auto&) {});
        if (!withCompany) {
            testing::settle(200);
            // There are two layers: the cell has a value, and that value is an empty optional.
            ASSERT_TRUE(summary().hasValue());
            EXPECT_FALSE(summary().value().has_value());
            continue;
        }
        // Both layers are checked, since reading the report is valid only once the inner optional
        // is filled.
        ASSERT_TRUE(testing::waitUntil([&] { return summary().hasValue() && summary().value().has_value(); }));
        EXPECT_EQ(summary().value()->totalIncome, 40);
        await(db.run([](Connection& c) { BooksSeed(c).expense({.date = "2026-03-14", .amount = 15}); }));
        ASSERT_TRUE(testing::waitUntil([&] { return summary().value()->totalExpenses == 15; }));
        // The sale of 40 less the expense of 15 leaves 25.
        EXPECT_EQ(summary().value()->netProfit, 25);
    }
}

}  // namespace
}  // namespace kesto
