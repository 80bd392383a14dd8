// The dashboard chart's buckets: which date ranges a period covers and how they are labelled.
// Bucket ranges depend only on "today" and the period, so they are a pure function.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kesto {

enum class ChartPeriod { daily, weekly, monthly, quarterly, sixMonth, yearly };

// "ChartPeriod.daily" ...
QString toString(ChartPeriod period);

struct MonthlyChartData {
    QString label;
    double sales = 0.0;
    double expenses = 0.0;
    friend bool operator==(const MonthlyChartData&, const MonthlyChartData&) = default;
};

// One bucket: an inclusive range of "yyyy-MM-dd" dates.
struct ChartBucket {
    QString label;
    QString from;
    QString to;
    friend bool operator==(const ChartBucket&, const ChartBucket&) = default;
};

// Oldest bucket first. Days and weeks step by calendar days, so a daylight-saving night never
// drops or repeats a day. Weekday and month names are English whatever the interface language.
QList<ChartBucket> chartBuckets(ChartPeriod period, QDate today);

}  // namespace kesto
