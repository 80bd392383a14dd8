/*
 * These tests pin three plain functions that turn a stored notification into what a user sees: a
 * readable time, a route to open, and the newest of several stamps. The first two run tables of
 * inputs against fixed answers. The third compares the function with a simple loop written in the
 * test, then with one fixed answer. Nothing here needs a database or a screen.
 */
#include "features/notifications/data/notification_display.h"
#include "features/notifications/data/notification_generation.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

// The current time is an argument, so results do not hang on the machine's clock. At 00:10 on 10
// April a stamp of 23:50 the day before is only twenty minutes old, yet it reads as yesterday
// because the date decides. An unreadable or empty stamp gives an empty text.
TEST(NotificationDisplay, TimestampsReadByCalendarDay) {
    struct Case {
        QDateTime now;
        QString stamp, expected;
    } cases[] = {
        {QDateTime(QDate(2026, 4, 10), QTime(12, 0)), "2026-04-10T11:30:00.000", "Today, 11:30 AM"},
        {QDateTime(QDate(2026, 4, 10), QTime(0, 10)), "2026-04-09T23:50:00.000", "Yesterday, 11:50 PM"},
        {QDateTime(QDate(2026, 4, 1), QTime(0, 10)), "2026-03-31T23:50:00.000", "Mar 31, 2026 \u2022 11:50 PM"},
        {QDateTime(QDate(2026, 4, 10), QTime(12, 0)), "2026-04-08T12:00:00", "Apr 8, 2026 \u2022 12:00 PM"},
        // A morning row made before nine is later than now, and still today.
        {QDateTime(QDate(2026, 4, 10), QTime(8, 0)), "2026-04-10T09:00:00.000", "Today, 09:00 AM"},
        // A server stamp with a zone shows its own clock.
        {QDateTime(QDate(2026, 4, 10), QTime(12, 0)), "2026-01-05T07:15:00Z", "Jan 5, 2026 \u2022 07:15 AM"},
        {QDateTime(QDate(2026, 4, 10), QTime(12, 0)), "yesterday", ""},
        {QDateTime(QDate(2026, 4, 10), QTime(12, 0)), "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(notificationTimestamp(c.stamp, c.now), c.expected) << c.stamp.toStdString();
}

TEST(NotificationDisplay, ClicksOpenThePlaceOfTheirKind) {
    struct Case {
        // Matching is case-sensitive: Invoice_Overdue falls through to the dashboard like an
        // unknown kind.
        QString type;
        // A missing id and an unusable one both lead to the list of that kind, so a click still
        // lands somewhere.
        std::optional<QString> related;
        // The second value is spelled out as false just for the dashboard rows; the others keep
        // its default.
        NotificationTarget expected;
    } cases[] = {
        {"invoice_overdue", QString("inv-1_A"), {"/invoices/detail/inv-1_A"}},
        {"invoice_due_soon", QString("i9"), {"/invoices/detail/i9"}},
        {"invoice_overdue", std::nullopt, {"/invoices"}},
        {"invoice_overdue", QString(""), {"/invoices"}},
        // Anything but a plain id stays out of the route.
        {"invoice_overdue", QString("../settings"), {"/invoices"}},
        {"invoice_overdue", QString("a/b"), {"/invoices"}},
        {"invoice_overdue", QString("a?x=1"), {"/invoices"}},
        {"bank_daily", QString("b1"), {"/banking/detail/b1"}},
        {"bank_daily", std::nullopt, {"/banking"}},
        {"bill_due_soon", QString("bill-3"), {"/purchases/detail/bill-3"}},
        {"bill_due_soon", QString(" "), {"/purchases"}},
        {"daily_morning", std::nullopt, {"/invoices/create"}},
        {"daily_midday", std::nullopt, {"/expenses/create"}},
        {"daily_evening", std::nullopt, {"/reports"}},
        {"daily_summary", std::nullopt, {"/reports"}},
        {"monthly_reminder", std::nullopt, {"/expenses"}},
        {"stock_alert", QString("p1"), {"/purchases"}},
        {"welcome", std::nullopt, {"/dashboard", false}},
        {"engagement", std::nullopt, {"/dashboard", false}},
        {"info", QString("x"), {"/dashboard", false}},
        {"Invoice_Overdue", QString("x"), {"/dashboard", false}},
    };
    // A missing id prints as a dash, which tells it apart from an empty one in a failure.
    for (const Case& c : cases)
        EXPECT_EQ(notificationTarget(c.type, c.related), c.expected) << c.type.toStdString() << " " << c.related.value_or("-").toStdString();
}

// The latest stamp is the one the one-by-one reading finds, whatever forms the stamps mix.
TEST(NotificationStamps, TheLatestIsTheLatestInstantOfThoseThatRead) {
    const auto oneByOne = [](const QStringList& stamps) {
        QDateTime last;
        for (const QString& s : stamps) {
            const QDateTime t = parseNotificationStamp(s);
            // The first readable stamp is taken because last is still invalid; later ones must be
            // strictly later.
            if (t.isValid() && (!last.isValid() || t > last)) last = t;
        }
        return last;
    };
    // The first two lists hold nothing readable, so the expected result is an invalid time. In the
    // last list, noon at +05:00 is 07:00 UTC.
    const QList<QStringList> cases = {
        {},
        {"not a date", ""},
        {"2026-06-10T12:00:00.000", "2026-06-12T08:30:00.000", "2026-06-11T23:59:59.999"},
        // A server stamp in UTC later than every local one, and one earlier.
        {"2026-06-10T12:00:00.000", "2026-06-20T01:00:00.000Z", "2020-01-01T00:00:00Z"},
        // The text-wise latest stored stamp is no real date: the next one counts.
        {"2026-06-10T12:00:00.000", "2026-13-45T99:99:99.999", "2026-06-11T00:00:00.000"},
        // Shorter local forms beside the stored one.
        {"2026-06-10T12:00:00.000", "2026-06-10T12:00:01", "2026-06-11"},
        {"2026-06-09", "2026-06-10T12:00:00.000+05:00"},
    };
    for (const QStringList& stamps : cases) {
        SCOPED_TRACE(stamps.join(" | ").toStdString());
        const QDateTime expected = oneByOne(stamps);
        const QDateTime got = latestNotificationStamp(stamps);
        EXPECT_EQ(got.isValid(), expected.isValid());
        // Instants are compared only when there is one.
        if (expected.isValid()) {
            EXPECT_EQ(got.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }
    // A fixed answer that does not depend on the loop above.
    EXPECT_EQ(latestNotificationStamp({"2026-06-10T12:00:00.000", "2026-06-12T08:30:00.000"}),
              parseNotificationStamp("2026-06-12T08:30:00.000"));
}

}  // namespace
}  // namespace kesto
