/*
 * Works out the chart's date ranges by counting back from today. Each branch runs from the largest
 * offset down to zero, so the bucket that holds today comes last. Month and day are padded, so for
 * four-digit years the order of the texts is the order of the dates.
 */
#include "features/reports/data/chart_data.h"

#include <QLocale>

namespace kesto {

namespace {

// 3 becomes "03", while 12 stays "12".
QString pad(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Years unpadded, month and day padded to two digits.
QString formatDate(QDate d) { return QString::number(d.year()) + u'-' + pad(d.month()) + u'-' + pad(d.day()); }

const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Needs the first day of a month. The last day is one day before the next month starts: 2024-02-01
// leads to 2024-03-01 and back to 2024-02-29.
ChartBucket month(QDate first, QString label) {
    return {std::move(label), formatDate(first), formatDate(first.addMonths(1).addDays(-1))};
}

}  // namespace

QString toString(ChartPeriod period) {
    switch (period) {
    case ChartPeriod::daily: return QStringLiteral("ChartPeriod.daily");
    case ChartPeriod::weekly: return QStringLiteral("ChartPeriod.weekly");
    case ChartPeriod::monthly: return QStringLiteral("ChartPeriod.monthly");
    case ChartPeriod::quarterly: return QStringLiteral("ChartPeriod.quarterly");
    case ChartPeriod::sixMonth: return QStringLiteral("ChartPeriod.sixMonth");
    case ChartPeriod::yearly: return QStringLiteral("ChartPeriod.yearly");
    }
    return {};
}

QList<ChartBucket> chartBuckets(ChartPeriod period, QDate today) {
    QList<ChartBucket> buckets;
    switch (period) {
    case ChartPeriod::daily:
        for (int n = 6; n >= 0; --n) {
            const QDate day = today.addDays(-n);
            buckets.append({english().toString(day, QStringLiteral("ddd")), formatDate(day), formatDate(day)});
        }
        break;
    case ChartPeriod::weekly:
        // Each week is the seven days up to its end, so neighbours meet without overlapping. W8
        // ends today and W1 ends 49 days earlier.
        for (int n = 7; n >= 0; --n) {
            const QDate end = today.addDays(-7 * n);
            buckets.append({QStringLiteral("W%1").arg(8 - n), formatDate(end.addDays(-6)), formatDate(end)});
        }
        break;
    // Both periods give the same six calendar months, the current one included up to its last day.
    case ChartPeriod::monthly:
    case ChartPeriod::sixMonth: {
        const QDate current(today.year(), today.month(), 1);
        for (int n = 5; n >= 0; --n) {
            const QDate first = current.addMonths(-n);
            buckets.append(month(first, english().toString(first, QStringLiteral("MMM"))));
        }
        break;
    }
    case ChartPeriod::quarterly: {
        const int q0 = (today.month() - 1) / 3;
        for (int n = 3; n >= 0; --n) {
            int q = q0 - n;
            int year = today.year();
            // At most three quarters are subtracted, so one step into the previous year is enough.
            // In February 2024, q0 is 0; n = 3 gives q = -3, which becomes 1 in 2023: Q2, from
            // 2023-04-01 to 2023-06-30.
            if (q < 0) {
                year -= 1;
                q += 4;
            }
            const QDate first(year, 3 * q + 1, 1);
            buckets.append({QStringLiteral("Q%1").arg(q + 1), formatDate(first),
                            formatDate(QDate(year, 3 * q + 3, 1).addMonths(1).addDays(-1))});
        }
        break;
    }
    case ChartPeriod::yearly:
        for (int n = 4; n >= 0; --n) {
            const int y = today.year() - n;
            buckets.append({QString::number(y), QStringLiteral("%1-01-01").arg(y), QStringLiteral("%1-12-31").arg(y)});
        }
        break;
    }
    return buckets;
}

}  // namespace kesto
