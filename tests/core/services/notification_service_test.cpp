/*
 * Drives the reminder service through days and months by setting a fake clock and polling its
 * scheduler by hand, then compares what is still pending with what the fake notification display
 * recorded. The clock has to be set before initialize(), because the first fire times are worked
 * out from the current time. The fakes live as long as the test, so tests that run several cases
 * or services clear the record of shown notifications in between. Two tests put in a clock that
 * really runs, to let the scheduler's own timer fire.
 */
#include "core/services/notification_service.h"
#include "kesto_test.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <algorithm>
#include <cstdlib>
#include <ctime>

using kesto::InvoiceDueReminder;
using kesto::NotificationService;
using kesto::Platform;
using kesto::ScheduledReminder;
using kesto::testing::waitUntil;

namespace {

// The result is in the system's local zone, so it depends on the TZ in force; the fixture sets
// that before a test body builds its times.
QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// Every case runs in a named zone with daylight saving, so wall times are not UTC by luck.
class NotificationServiceTest : public kesto::testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied into a string before useZone() runs, because the pointer from getenv may no
        // longer hold the old value once setenv has changed the variable.
        m_savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        useZone("Europe/Berlin");
    }
    void TearDown() override {
        // A variable that was not set before is removed again; setting it to an empty string would
        // be a different state for the tests that follow.
        if (m_savedTz) setenv("TZ", m_savedTz->c_str(), 1);
        else unsetenv("TZ");
        // The C library keeps the zone it has read, so the restored variable needs this call to
        // take effect.
        tzset();
        KestoTest::TearDown();
    }
    static void useZone(const char* zone) {
        // The 1 overwrites an existing value; without it a TZ from the environment would win and
        // the expected wall times would be off.
        setenv("TZ", zone, 1);
        tzset();
    }
    // Sets the time without polling, so a reminder that has become due stays pending until
    // something polls the scheduler.
    void at(const QDateTime& now) { fakes.clock->current = now; }
    // Moves the wall clock and lets the scheduler look at it, as its timer does.
    void passTo(const QDateTime& now) {
        // The clock has to move first, since the poll judges what is due by the current time.
        at(now);
        service.scheduler().poll();
    }
    // The machine stays awake until `now`: the scheduler looks at each reminder's own time, so
    // no more than that time's reminders come at once (many at once make one summary).
    void liveTo(const QDateTime& now) {
        // Each round finds the earliest reminder due by `now` and polls at exactly that time. The
        // loop ends because a poll moves a repeating reminder to a later time and drops a one-off
        // one. From the 15th at 10:00 to the 16th at 09:00 the daily stops are 11:00, 20:30 and
        // 09:00.
        for (;;) {
            QDateTime next;
            for (const auto& r : service.scheduler().pendingReminders())
                if (r.fireAt() <= now && (!next.isValid() || r.fireAt() < next)) next = r.fireAt();
            // An invalid time means that the search found nothing due by `now`.
            if (!next.isValid()) break;
            passTo(next);
        }
        // Leaves the clock at `now` itself, also when the last reminder fell earlier or there was
        // none.
        passTo(now);
    }
    // Gives an invalid QDateTime for an id that is not pending, so a comparison with a real time
    // fails as a plain mismatch and no empty optional is dereferenced.
    QDateTime fireAt(int id) const {
        const auto r = service.scheduler().pending(id);
        return r ? r->fireAt() : QDateTime();
    }
    // Keeps the scheduler's own order, which the tests compare by position.
    QList<int> pendingIds() const {
        QList<int> ids;
        for (const auto& r : service.scheduler().pendingReminders()) ids.append(r.id);
        return ids;
    }
    // In the order of showing, and since the last time the test cleared the record.
    QList<int> shownIds() const {
        QList<int> ids;
        for (const auto& s : fakes.notifications->shown) ids.append(s.id);
        return ids;
    }
    void scheduleInvoice(const QString& id, const QString& dueDate) {
        // Amount, currency and number are fixed, so the callers vary just the id and the due date.
        // Designated initialisers have to follow the order in which the struct declares its
        // fields.
        service.scheduleInvoiceDueReminders({.amount = 1234.5,
                                             .currency = QStringLiteral("USD"),
                                             .dueDate = dueDate,
                                             .invoiceId = id,
                                             .invoiceNumber = QStringLiteral("INV-2026-0001")});
    }

    // Constructed with the fixture, before SetUp() has chosen the zone. That is why each test
    // calls initialize() itself, after setting the time it needs.
    NotificationService service;

private:
    // Empty when TZ was not set at all, which TearDown() treats differently from a set value.
    std::optional<std::string> m_savedTz;
};

// The invoice ids lie below this one, and the tests use it as their upper bound.
constexpr int kMorning = NotificationService::kMorningReminderId;
constexpr int kMidday = NotificationService::kMiddayReminderId;
constexpr int kEvening = NotificationService::kEveningReminderId;
constexpr int kMonthly = NotificationService::kMonthlyBillReminderId;

TEST_F(NotificationServiceTest, DailyRemindersStartTodayOrOnTheNextDayAndRepeat) {
    // At 10:00 the 09:00 reminder has passed and starts on the 16th, while 11:00 and 20:30 are
    // still ahead on the 15th.
    at(local(2026, 6, 15, 10, 0));
    service.initialize();
    ASSERT_TRUE(service.isInitialized());
    EXPECT_EQ(fireAt(kMorning), local(2026, 6, 16, 9, 0));
    EXPECT_EQ(fireAt(kMidday), local(2026, 6, 15, 11, 0));
    EXPECT_EQ(fireAt(kEvening), local(2026, 6, 15, 20, 30));
    for (const auto& r : service.scheduler().pendingReminders()) EXPECT_EQ(r.payload, "/notifications");
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());

    // One minute early shows nothing and 11:00 sharp shows it: a reminder is due from its exact
    // time on.
    passTo(local(2026, 6, 15, 10, 59));
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
    passTo(local(2026, 6, 15, 11, 0));
    ASSERT_EQ(shownIds(), QList<int>{kMidday});
    // Refers into the list, so it is used before the next passTo() appends to it.
    const auto& midday = fakes.notifications->shown.first();
    EXPECT_EQ(midday.title, "Keep Your Business Growing");
    EXPECT_EQ(midday.body, "Haven't recorded today's transactions yet? Track your sales and expenses now to keep "
                           "your financial records accurate.");
    EXPECT_EQ(midday.payload, "/notifications");
    EXPECT_EQ(fireAt(kMidday), local(2026, 6, 16, 11, 0));

    // Two separate polls, one per fire time, so that each reminder is raised in its own turn.
    passTo(local(2026, 6, 15, 20, 30));
    passTo(local(2026, 6, 16, 9, 0));
    ASSERT_EQ(shownIds(), (QList<int>{kMidday, kEvening, kMorning}));
    EXPECT_EQ(fakes.notifications->shown[1].title, "Business Day Concluded \u2014 Review Today's Records");
    EXPECT_EQ(fakes.notifications->shown[1].body, "The business day has wrapped up. Review today's sales, cash "
                                                  "flow, and complete daily financial reports.");
    EXPECT_EQ(fakes.notifications->shown[2].title, "Time to Work and Track Your Business");
    EXPECT_EQ(fakes.notifications->shown[2].body, "Good morning. Start your day by recording your cash, sales, and "
                                                  "today's business transactions.");
}

TEST_F(NotificationServiceTest, InitialisingTwiceKeepsOneReminderPerId) {
    at(local(2026, 6, 15, 8, 0));
    service.initialize();
    // No poll runs between the two calls, so the morning reminder set for the 15th at 09:00 is
    // still pending here and the second call has to replace it with the 16th.
    at(local(2026, 6, 15, 12, 0));
    service.initialize();
    // This is not the order of firing: the evening reminder, due today at 20:30, is the next to
    // come and still stands third.
    EXPECT_EQ(pendingIds(), (QList<int>{kMorning, kMidday, kEvening, kMonthly}));
    EXPECT_EQ(fireAt(kMorning), local(2026, 6, 16, 9, 0));
    EXPECT_EQ(fireAt(kMidday), local(2026, 6, 16, 11, 0));
}

TEST_F(NotificationServiceTest, MissedRemindersAreShownOnceAfterTheClockJumps) {
    // The machine slept for two days: each missed reminder shows once, then goes on tomorrow.
    at(local(2026, 6, 15, 10, 0));
    service.initialize();
    // One jump with a single poll, unlike liveTo(), which would stop at each time on the way and
    // show a reminder for each day.
    passTo(local(2026, 6, 17, 12, 0));
    // Sorted by the first time each one was missed: the 15th at 11:00, the 15th at 20:30, the 16th
    // at 09:00. Midday was missed on three days and still shows once.
    EXPECT_EQ(shownIds(), (QList<int>{kMidday, kEvening, kMorning}));
    EXPECT_EQ(fireAt(kMorning), local(2026, 6, 18, 9, 0));
    EXPECT_EQ(fireAt(kMidday), local(2026, 6, 18, 11, 0));
    // At noon on the 17th that evening's 20:30 is still ahead, so this one goes on the same day
    // and not the next.
    EXPECT_EQ(fireAt(kEvening), local(2026, 6, 17, 20, 30));
}

TEST_F(NotificationServiceTest, MonthlyReminderFallsOnTheFirstOfTheNextMonth) {
    const struct {
        // `first` is the fire time after initialising at `now`, `second` the one it moves to once
        // shown. On 1 June at 08:00 the first is 1 July, although 09:00 that same day is still
        // ahead.
        QDateTime now, first, second;
    } cases[] = {
        {local(2026, 12, 15, 10, 0), local(2027, 1, 1, 9, 0), local(2027, 2, 1, 9, 0)},
        {local(2026, 1, 31, 23, 0), local(2026, 2, 1, 9, 0), local(2026, 3, 1, 9, 0)},
        {local(2026, 6, 1, 8, 0), local(2026, 7, 1, 9, 0), local(2026, 8, 1, 9, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        // The rows share one service and one display; a monthly reminder left from the row before
        // would satisfy the search below.
        fakes.notifications->shown.clear();
        at(c.now);
        // The second row takes the clock back from 2027 to January 2026, so the pending times have
        // to be worked out anew from the current time.
        service.initialize();
        EXPECT_EQ(fireAt(kMonthly), c.first);
        liveTo(c.first);
        ASSERT_TRUE(shownIds().contains(kMonthly));
        // The list also holds the daily reminders raised on the way, so the monthly one is looked
        // up by id. The assertion above means the search cannot end without a match.
        const auto monthly = *std::find_if(fakes.notifications->shown.cbegin(), fakes.notifications->shown.cend(),
                                           [](const auto& s) { return s.id == kMonthly; });
        EXPECT_EQ(monthly.title, "Monthly Reminder \u2014 Pay Your Bills!");
        EXPECT_EQ(monthly.body, "A new month has started! Record your bills and expenses to keep your books accurate.");
        EXPECT_EQ(monthly.payload, "/notifications");
        EXPECT_EQ(fireAt(kMonthly), c.second);
    }
}

TEST_F(NotificationServiceTest, InvoiceRemindersFallOnCalendarDaysAt0900AndSkipPastTimes) {
    const QString invoiceId = QStringLiteral("3f2b8c1e-7a4d-4e2b-9c1a-0d5e6f7a8b9c");
    const int b = NotificationService::reminderBase(invoiceId);
    // One invoice has one base, and each kind of reminder adds its own offset to it. The offsets
    // are 30000 apart, so the three ranges stay separate as long as a base is below 30000.
    const int tomorrow = 11000 + b, today = 41000 + b, overdue = 71000 + b;
    const struct {
        const char* name;
        QDateTime now;
        QString dueDate;
        // Pending invoice reminders by id; an empty map means that none may be scheduled, be it
        // for past times or for a due date that cannot be read. In the spring row 09:00 is a wall
        // time: nine elapsed hours after midnight on 29 March would be 10:00.
        QMap<int, QDateTime> expected;
    } cases[] = {
        {"due in three days", local(2026, 6, 15, 10, 0), "2026-06-18",
         {{tomorrow, local(2026, 6, 17, 9, 0)}, {today, local(2026, 6, 18, 9, 0)}, {overdue, local(2026, 6, 19, 9, 0)}}},
        {"due yesterday, before nine", local(2026, 6, 15, 8, 0), "2026-06-14", {{overdue, local(2026, 6, 15, 9, 0)}}},
        {"due yesterday, after nine", local(2026, 6, 15, 10, 0), "2026-06-14", {}},
        {"due today at ten", local(2026, 6, 15, 10, 0), "2026-06-15", {{overdue, local(2026, 6, 16, 9, 0)}}},
        {"due date with a time", local(2026, 6, 15, 10, 0), "2026-06-16T00:00:00",
         {{today, local(2026, 6, 16, 9, 0)}, {overdue, local(2026, 6, 17, 9, 0)}}},
        {"across the spring change", local(2026, 3, 28, 10, 0), "2026-03-30",
         {{tomorrow, local(2026, 3, 29, 9, 0)}, {today, local(2026, 3, 30, 9, 0)}, {overdue, local(2026, 3, 31, 9, 0)}}},
        {"not a date", local(2026, 6, 15, 10, 0), "not a date", {}},
        {"empty", local(2026, 6, 15, 10, 0), "", {}},
        {"day out of range", local(2026, 6, 15, 10, 0), "2026-02-30", {}},
        {"day first", local(2026, 6, 15, 10, 0), "18/06/2026", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A service of its own for each row, so reminders from the row before cannot appear in the
        // result.
        NotificationService fresh;
        at(c.now);
        fresh.initialize();
        fresh.scheduleInvoiceDueReminders({.amount = 1234.5,
                                           .currency = QStringLiteral("USD"),
                                           .dueDate = c.dueDate,
                                           .invoiceId = invoiceId,
                                           .invoiceNumber = QStringLiteral("INV-2026-0001")});
        // Collects just the invoice reminders: the daily and monthly ones have ids from kMorning
        // upwards. As a map it compares without regard to the scheduler's order.
        QMap<int, QDateTime> got;
        for (const auto& r : fresh.scheduler().pendingReminders())
            if (r.id < kMorning) got.insert(r.id, r.fireAt());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(NotificationServiceTest, InvoiceReminderTextsCarryTheAmountWithTwoDecimals) {
    const QString invoiceId = QStringLiteral("inv-1");
    const int b = NotificationService::reminderBase(invoiceId);
    at(local(2026, 6, 15, 10, 0));
    service.initialize();
    scheduleInvoice(invoiceId, "2026-06-18");
    const struct {
        int id;
        const char* title;
        const char* body;
    } cases[] = {
        {11000 + b, "Invoice Due Tomorrow: INV-2026-0001", "USD 1234.50 \u2014 due tomorrow. Remind your customer."},
        {41000 + b, "Invoice Due Today: INV-2026-0001", "USD 1234.50 due today. Collect payment now."},
        {71000 + b, "OVERDUE: INV-2026-0001", "USD 1234.50 is overdue! Follow up immediately."},
    };
    // The overdue reminder falls at exactly this time, the day after the due date, and liveTo()
    // includes its end. By then all three have been shown, on the 17th, 18th and 19th.
    liveTo(local(2026, 6, 19, 9, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto& shown = fakes.notifications->shown;
        // Looked up by id, since four days of daily reminders stand between the invoice's own.
        const auto it = std::find_if(shown.cbegin(), shown.cend(), [&](const auto& s) { return s.id == c.id; });
        ASSERT_NE(it, shown.cend());
        EXPECT_EQ(it->title, c.title);
        EXPECT_EQ(it->body, c.body);
        EXPECT_EQ(it->payload, "/notifications");
    }
}

TEST_F(NotificationServiceTest, InvoiceIdsStayInTheirRangesAndNeverTouchTheDailyReminders) {
    // Ids whose hash modulo 30000 is 29101..29103 would land on 100101..100103; the last one
    // has the largest base the ranges allow.
    const struct {
        const char* invoiceId;
        // The bases stop at 29100, so the highest id is 71000 + 29100 = 100100, one below the
        // first daily reminder. A base of 29101 would make an overdue reminder replace a daily
        // one.
        int base;
    } cases[] = {{"inv-81854", 28554}, {"inv-19506", 2113}, {"inv-3975", 22376}, {"inv-46095", 29100}};
    at(local(2026, 6, 15, 10, 0));
    service.initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoiceId);
        EXPECT_EQ(NotificationService::reminderBase(c.invoiceId), c.base);
        // With this due date all three times, 30 June to 2 July at 09:00, are ahead of the clock,
        // so each range gets an id.
        scheduleInvoice(c.invoiceId, "2026-07-01");
        EXPECT_TRUE(service.scheduler().pending(11000 + c.base));
        EXPECT_TRUE(service.scheduler().pending(41000 + c.base));
        EXPECT_TRUE(service.scheduler().pending(71000 + c.base));
        ASSERT_TRUE(service.scheduler().pending(kMorning));
        // An invoice reminder with the same id would still leave something pending here; the title
        // shows that it is the morning one.
        EXPECT_EQ(service.scheduler().pending(kMorning)->title, "Time to Work and Track Your Business");
        service.cancelInvoiceReminders(c.invoiceId);
        // Cancelling has to leave exactly the four fixed reminders, which also gives the next row
        // a clean start.
        EXPECT_EQ(pendingIds(), (QList<int>{kMorning, kMidday, kEvening, kMonthly}));
    }
    EXPECT_LT(71000 + NotificationService::reminderBase("inv-46095"), kMorning);
}

TEST_F(NotificationServiceTest, CancellingRemovesOnlyThatInvoicesRemindersScheduledOrShown) {
    at(local(2026, 6, 15, 10, 0));
    service.initialize();
    // The due-tomorrow time, the 15th at 09:00, has passed by 10:00, so each invoice gets two
    // reminders: due today on the 16th and overdue on the 17th.
    scheduleInvoice("inv-a", "2026-06-16");
    scheduleInvoice("inv-b", "2026-06-16");
    const int a = NotificationService::reminderBase("inv-a"), bb = NotificationService::reminderBase("inv-b");
    liveTo(local(2026, 6, 16, 9, 0));  // both "due today" are on screen now
    ASSERT_TRUE(fakes.notifications->open.contains(41000 + a));
    ASSERT_TRUE(fakes.notifications->open.contains(41000 + bb));

    // At this point inv-a has one notification on screen and one still scheduled, so a single call
    // has to clear both kinds.
    service.cancelInvoiceReminders("inv-a");
    EXPECT_FALSE(fakes.notifications->open.contains(41000 + a));
    EXPECT_FALSE(service.scheduler().pending(71000 + a));
    EXPECT_TRUE(fakes.notifications->open.contains(41000 + bb));
    EXPECT_TRUE(service.scheduler().pending(71000 + bb));

    // Taken before the call, so that cancelling an unknown invoice can be shown to change neither
    // list.
    const auto openBefore = fakes.notifications->open.keys();
    const auto pendingBefore = pendingIds();
    service.cancelInvoiceReminders("inv-without-reminders");
    EXPECT_EQ(fakes.notifications->open.keys(), openBefore);
    EXPECT_EQ(pendingIds(), pendingBefore);

    // Re-scheduling replaces the invoice's reminders instead of adding more.
    scheduleInvoice("inv-b", "2026-06-20");
    // The overdue reminder for the old due date stood on the 17th under this same id; the new due
    // date of the 20th moves it to the 21st.
    EXPECT_EQ(fireAt(71000 + bb), local(2026, 6, 21, 9, 0));
    // Four fixed reminders and the three of inv-b; inv-a has had none since it was cancelled.
    EXPECT_EQ(pendingIds().size(), 4 + 3);
}

TEST_F(NotificationServiceTest, ShowsAtOnceWithTheCallersPayload) {
    service.initialize();
    service.showNotification(10042, "Stock low", "Only 2 left", "/inventory/detail/p1");
    // Exactly one also means that initialize() has shown nothing by itself.
    ASSERT_EQ(fakes.notifications->shown.size(), 1);
    const auto& s = fakes.notifications->shown.first();
    EXPECT_EQ(s.id, 10042);
    EXPECT_EQ(s.title, "Stock low");
    EXPECT_EQ(s.body, "Only 2 left");
    EXPECT_EQ(s.payload, "/inventory/detail/p1");
}

TEST_F(NotificationServiceTest, TapsBecomeRoutesAndThePendingPayload) {
    service.initialize();
    // Attached before the taps, because a spy records just the signals sent after it was made.
    QSignalSpy taps(&service, &NotificationService::onNotificationTap);
    fakes.notifications->tap("/invoices/detail/7");
    // An empty payload still counts as a tap and leads to "/notifications".
    fakes.notifications->tap("");
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(taps[0][0].toString(), "/invoices/detail/7");
    EXPECT_EQ(taps[1][0].toString(), "/notifications");
    // One payload is kept, not a queue: the second tap has replaced "/invoices/detail/7". Reading
    // it clears it, so the next call gives nothing.
    EXPECT_EQ(service.consumePendingPayload(), std::optional<QString>("/notifications"));
    EXPECT_EQ(service.consumePendingPayload(), std::nullopt);
}

TEST_F(NotificationServiceTest, ALaunchThroughANotificationLeavesItsRoutePending) {
    const struct {
        QString launch, pending;
    } cases[] = {{"/invoices/detail/9", "/invoices/detail/9"}, {"", "/notifications"}};
    for (const auto& c : cases) {
        NotificationService fresh;
        // Set before initialize(), after which the route has to be waiting. An empty launch
        // payload is still a launch and becomes "/notifications".
        fakes.notifications->launch = c.launch;
        fresh.initialize();
        EXPECT_EQ(fresh.consumePendingPayload(), std::optional<QString>(c.pending));
        EXPECT_EQ(fresh.consumePendingPayload(), std::nullopt);
    }
}

// No server at start is no reason to drop the reminders: they stay scheduled, and the server
// is asked for again when one falls due, so one that comes later shows them from then on.
TEST_F(NotificationServiceTest, WithoutANotificationServerAtStartRemindersWaitForOne) {
    at(local(2026, 6, 15, 8, 0));
    fakes.notifications->initializeSucceeds = false;
    fakes.notifications->launch = QStringLiteral("/invoices/detail/9");
    service.initialize();
    // Two separate states: the scheduler is running although no server could be reached.
    EXPECT_TRUE(service.isInitialized());
    EXPECT_FALSE(service.serverReachable());
    // The route of the launch is kept even though the connection to the server failed.
    EXPECT_EQ(service.consumePendingPayload(), std::optional<QString>("/invoices/detail/9"));
    EXPECT_EQ(pendingIds(), (QList<int>{kMorning, kMidday, kEvening, kMonthly}));
    scheduleInvoice("inv-a", "2026-06-16");

    // Still no server at nine: nothing can be shown, and the daily reminder goes on to tomorrow.
    passTo(local(2026, 6, 15, 9, 0));
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
    EXPECT_EQ(fireAt(kMorning), local(2026, 6, 16, 9, 0));

    // The server is there by eleven.
    fakes.notifications->initializeSucceeds = true;
    passTo(local(2026, 6, 15, 11, 0));
    // Two reminders fell due at nine, the morning one and inv-a's due-tomorrow one. Neither is
    // made up for at eleven; just the one due now appears.
    EXPECT_EQ(shownIds(), QList<int>{kMidday});
    EXPECT_TRUE(service.serverReachable());
    service.showNotification(1, "t", "b", "/p");
    EXPECT_EQ(shownIds(), (QList<int>{kMidday, 1}));
    service.cancelInvoiceReminders("inv-a");
    EXPECT_FALSE(service.scheduler().pending(NotificationService::kDueTodayBase + NotificationService::reminderBase("inv-a")));

    // Taps have to arrive through the late connection too, not only through one made at the start.
    QSignalSpy taps(&service, &NotificationService::onNotificationTap);
    fakes.notifications->tap("/dashboard");
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(service.consumePendingPayload(), std::optional<QString>("/dashboard"));
}

TEST_F(NotificationServiceTest, EachIsRaisedOnItsOwnAndOnlyAFloodComesAsOneSummary) {
    at(local(2026, 6, 15, 8, 0));
    service.initialize();
    // Ids run from 1001 to 1000 + n, and the number in title and route follows the same count, so
    // each entry can be told apart.
    auto batch = [](int n) {
        QList<kesto::LocalNotification> out;
        for (int i = 1; i <= n; ++i)
            out.append({1000 + i, QStringLiteral("Overdue Invoice: INV-%1").arg(i), "Amount due: USD 10.0", QStringLiteral("/invoices/detail/%1").arg(i)});
        return out;
    };
    // A few, or a score: each with its own id and the route to its invoice.
    for (int n : {4, NotificationService::kMaxSeparateNotifications}) {
        SCOPED_TRACE(n);
        fakes.notifications->shown.clear();
        service.showNotifications(batch(n));
        ASSERT_EQ(fakes.notifications->shown.size(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(fakes.notifications->shown[i].id, 1001 + i);
            EXPECT_EQ(fakes.notifications->shown[i].payload, QStringLiteral("/invoices/detail/%1").arg(i + 1));
        }
    }

    fakes.notifications->shown.clear();
    // One more than the limit is enough to turn the whole batch into a single summary.
    service.showNotifications(batch(NotificationService::kMaxSeparateNotifications + 1));
    ASSERT_EQ(fakes.notifications->shown.size(), 1);
    EXPECT_EQ(fakes.notifications->shown.first().id, NotificationService::kSummaryId);

    fakes.notifications->shown.clear();
    service.showNotifications(batch(2500));
    ASSERT_EQ(fakes.notifications->shown.size(), 1);
    const auto& summary = fakes.notifications->shown.first();
    EXPECT_EQ(summary.id, NotificationService::kSummaryId);
    EXPECT_EQ(summary.title, "2500 new notifications");
    // The first two titles are spelled out and the rest counted: 2500 - 2 = 2498.
    EXPECT_EQ(summary.body, "Overdue Invoice: INV-1, Overdue Invoice: INV-2 and 2498 more. Open the notification centre to see them all.");
    EXPECT_EQ(summary.payload, "/notifications");

    // A wake-up that finds several reminders due at once: the morning one and four invoices',
    // each raised under its own id.
    fakes.notifications->shown.clear();
    for (int i = 0; i < 4; ++i) scheduleInvoice(QStringLiteral("inv-%1").arg(i), "2026-06-16");
    // At 09:30 on the 15th the morning reminder and the four due-tomorrow ones, all set for 09:00,
    // are found by one poll.
    passTo(local(2026, 6, 15, 9, 30));
    QList<int> expected{kMorning};
    for (int i = 0; i < 4; ++i)
        expected << NotificationService::kDueTomorrowBase + NotificationService::reminderBase(QStringLiteral("inv-%1").arg(i));
    QList<int> shown = shownIds();
    // The five share one fire time, so both lists are sorted and the order of showing is left
    // open.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);

    // A wake-up that finds a flood due (thirty invoices' reminders): one summary.
    fakes.notifications->shown.clear();
    for (int i = 0; i < 30; ++i) scheduleInvoice(QStringLiteral("flood-%1").arg(i), "2026-06-17");
    // The poll jumps almost a day. Going by the times, it finds thirty due-tomorrow reminders,
    // four due-today ones and the midday, evening and morning ones, 37 in all.
    passTo(local(2026, 6, 16, 9, 30));
    // (with them the day's other reminders and the four invoices' due-today ones).
    ASSERT_EQ(fakes.notifications->shown.size(), 1);
    EXPECT_EQ(fakes.notifications->shown.first().id, NotificationService::kSummaryId);
    const QString title = fakes.notifications->shown.first().title;
    // Checked before the number is read, since the first word is a count only in a summary title.
    ASSERT_TRUE(title.endsWith(" new notifications")) << title.toStdString();
    // A lower bound that counts the thirty invoices and one more, so it does not hang on the exact
    // set of other reminders.
    EXPECT_GE(title.section(' ', 0, 0).toInt(), 31);
}

TEST_F(NotificationServiceTest, DaylightSavingChangesKeepTheWallTime) {
    const struct {
        const char* zone;
        // `change` is the day on which the clocks move, `before` the day ahead of it. The rows
        // cover a spring and an autumn change in each zone.
        QDate before, change;
    } cases[] = {
        {"Europe/Berlin", QDate(2026, 3, 28), QDate(2026, 3, 29)},
        {"Europe/Berlin", QDate(2026, 10, 24), QDate(2026, 10, 25)},
        {"America/New_York", QDate(2026, 3, 7), QDate(2026, 3, 8)},
        {"America/New_York", QDate(2026, 10, 31), QDate(2026, 11, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.change.toString(Qt::ISODate).toStdString());
        // The zone has to be in force before the service is built and initialised, as it takes the
        // system's zone.
        useZone(c.zone);
        const QTimeZone zone(c.zone);
        fakes.notifications->shown.clear();
        NotificationService fresh;
        at(QDateTime(c.before, QTime(10, 0), zone));
        fresh.initialize();
        EXPECT_EQ(fresh.timeZone().id(), QByteArray(c.zone));  // the system's zone, not one of equal offset
        // Hides the fixture's helper of the same name, which asks `service` and not the one under
        // test here.
        const auto fireAt = [&](int id) {
            const auto r = fresh.scheduler().pending(id);
            return r ? r->fireAt() : QDateTime();
        };
        // From 10:00 to 09:00 the next day is 22 hours in spring and 24 in autumn; the wall time
        // has to come out the same.
        EXPECT_EQ(fireAt(kMorning), QDateTime(c.change, QTime(9, 0), zone));
        EXPECT_EQ(fireAt(kEvening), QDateTime(c.before, QTime(20, 30), zone));

        at(QDateTime(c.before, QTime(20, 30), zone));
        fresh.scheduler().poll();
        // The repeat is one calendar day on, which here means 23 hours in spring and 25 in autumn.
        EXPECT_EQ(fireAt(kEvening), QDateTime(c.change, QTime(20, 30), zone));
        // In autumn a reminder set 24 hours after the last 09:00 would come at 08:00 and be on
        // screen already. In spring it would come at 10:00 and be absent from the check at 09:00.
        at(QDateTime(c.change, QTime(8, 59), zone));
        fresh.scheduler().poll();
        EXPECT_FALSE(shownIds().contains(kMorning));
        at(QDateTime(c.change, QTime(9, 0), zone));
        fresh.scheduler().poll();
        EXPECT_TRUE(shownIds().contains(kMorning));
        EXPECT_EQ(fireAt(kMorning), QDateTime(c.change.addDays(1), QTime(9, 0), zone));
    }
}

// A clock that runs from a chosen instant, for the one case that lets the real timer fire.
class RunningClock : public kesto::Clock {
public:
    explicit RunningClock(QDateTime start) : m_start(std::move(start)) { m_elapsed.start(); }
    // Adds the time elapsed since construction to the chosen start: 300 ms after a start at
    // 08:59:59.700 it reads 09:00.
    QDateTime now() const override { return m_start.addMSecs(m_elapsed.elapsed()); }

private:
    QDateTime m_start;
    QElapsedTimer m_elapsed;
};

TEST_F(NotificationServiceTest, TheTimerShowsAReminderWhenItsTimeComes) {
    // Starts 300 ms before nine, so the real wait is short. It replaces the fixture's clock and
    // must be in place before initialize() works out the fire times.
    Platform::setClock(std::make_shared<RunningClock>(QDateTime(QDate(2026, 6, 15), QTime(8, 59, 59, 700))));
    service.initialize();
    // Nothing polls by hand here, so the reminder can appear only if the service's own timer
    // fires.
    ASSERT_TRUE(waitUntil([&] { return shownIds().contains(kMorning); }, 5000));
    EXPECT_EQ(shownIds(), QList<int>{kMorning});
    EXPECT_EQ(fireAt(kMorning), local(2026, 6, 16, 9, 0));
}

// A pass schedules its invoices in one batch: the same reminders as one by one, a later one of
// the same id replacing an earlier, and the timer armed for the first of them when it ends.
TEST_F(NotificationServiceTest, ABatchSchedulesWhatOneByOneWouldAndArmsTheTimerOnce) {
    const QDateTime start(QDate(2026, 6, 15), QTime(8, 59, 59, 700));
    const auto invoice = [](const char* id, const char* due) {
        return InvoiceDueReminder{.amount = 10, .currency = QStringLiteral("USD"), .dueDate = QString::fromLatin1(due),
                                  .invoiceId = QString::fromLatin1(id), .invoiceNumber = QString::fromLatin1(id)};
    };
    // Covers the entries that might go differently in a batch: inv-a twice with a later due date,
    // inv-c with text that is no date, and inv-d, whose last reminder on the 11th has passed. On
    // the 15th inv-b still has two ahead.
    const QList<InvoiceDueReminder> pass{invoice("inv-a", "2026-06-20"), invoice("inv-b", "2026-06-15"),
                                         invoice("inv-c", "not a date"), invoice("inv-a", "2026-06-25"),
                                         invoice("inv-d", "2026-06-10")};
    // Pairs of id and time in the scheduler's order, so the comparison covers the order as well.
    const auto all = [](const NotificationService& s) {
        QList<std::pair<int, QDateTime>> out;
        for (const auto& r : s.scheduler().pendingReminders()) out.append({r.id, r.fireAt()});
        return out;
    };
    QList<std::pair<int, QDateTime>> expected;
    {
        // The reference is worked out on the fixture's standing clock, and its service is gone at
        // the end of the block, before the running clock is put in.
        at(start);
        NotificationService oneByOne;
        oneByOne.initialize();
        for (const auto& r : pass) oneByOne.scheduleInvoiceDueReminders(r);
        expected = all(oneByOne);
    }
    ASSERT_EQ(expected.size(), 4 + 3 + 2);  // inv-a's three, inv-b's due today and overdue

    Platform::setClock(std::make_shared<RunningClock>(start));
    service.initialize();
    service.scheduleInvoiceDueReminders(pass);
    // Has to come before the wait below: once nine has struck, inv-b's due-today reminder is gone
    // and the morning one has moved on.
    EXPECT_EQ(all(service), expected);
    // One day after 25 June, so the second inv-a entry has replaced the first, which would give
    // the 21st.
    EXPECT_EQ(fireAt(71000 + NotificationService::reminderBase("inv-a")), local(2026, 6, 26, 9, 0));
    EXPECT_FALSE(service.scheduler().pending(71000 + NotificationService::reminderBase("inv-d")));

    const int b = NotificationService::reminderBase("inv-b");
    ASSERT_TRUE(waitUntil([&] { return shownIds().contains(41000 + b); }, 5000));
    // Both were set for 09:00 and come from one firing of the timer, the invoice's first.
    EXPECT_EQ(shownIds(), (QList<int>{41000 + b, kMorning}));
    EXPECT_EQ(fireAt(71000 + b), local(2026, 6, 16, 9, 0));
}

}  // namespace

// The program was closed while an invoice's reminders fell due: the next start shows the
// latest of them once; a start after a run that saw them, or a first start ever, shows none.
TEST_F(NotificationServiceTest, RemindersThatFellDueWhileClosedAreShownOnceAtTheNextStart) {
    const int b = NotificationService::reminderBase("inv-a");
    // Stands for one start of the program. The caller ends that run with reset(), and the next
    // start has to learn of it from what was kept outside the service.
    auto start = [&](const QDateTime& now) {
        at(now);
        auto next = std::make_unique<NotificationService>();
        next->initialize();
        // Drops whatever the start itself has shown, so the checks that follow see just what the
        // invoices bring.
        fakes.notifications->shown.clear();
        return next;
    };
    // Takes the service as a parameter because the fixture's own one plays no part in this test.
    auto scheduleOn = [](NotificationService& s, const QString& id, const QString& due) {
        s.scheduleInvoiceDueReminders({.amount = 1234.5, .currency = "USD", .dueDate = due, .invoiceId = id,
                                       .invoiceNumber = "INV-2026-0001"});
    };

    // A first start ever, long after the invoice fell due: nothing is "missed".
    auto first = start(local(2026, 6, 10, 8, 0));
    scheduleOn(*first, "inv-old", "2026-05-01");
    // A missed reminder may appear after the scheduling call has returned, so a check that nothing
    // came has to wait a little first.
    kesto::testing::settle(20);
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
    // No earlier run is on record, so there is no closed period in which something could have been
    // missed.
    EXPECT_FALSE(first->missedReminders().closedSince());
    first.reset();

    // Running on the 15th at 08:00, then closed; started again on the 17th at 10:00. All three
    // of the invoice's times fell in between: only the overdue one is shown, once.
    auto before = start(local(2026, 6, 15, 8, 0));
    scheduleOn(*before, "inv-a", "2026-06-16");
    before.reset();
    auto after = start(local(2026, 6, 17, 10, 0));
    // The closed period starts at the last run's time and ends now. The invoice's times, 09:00 on
    // the 15th, 16th and 17th, all lie inside it.
    EXPECT_EQ(after->missedReminders().closedSince(), local(2026, 6, 15, 8, 0));
    scheduleOn(*after, "inv-a", "2026-06-16");
    ASSERT_TRUE(kesto::testing::waitUntil([&] { return !fakes.notifications->shown.isEmpty(); }));
    // The wait above ends at the first notification; this gives a wrongly repeated or additional
    // one time to show up before the count.
    kesto::testing::settle(20);
    ASSERT_EQ(fakes.notifications->shown.size(), 1);
    EXPECT_EQ(fakes.notifications->shown.first().id, NotificationService::kOverdueBase + b);
    EXPECT_EQ(fakes.notifications->shown.first().title, "OVERDUE: INV-2026-0001");
    EXPECT_EQ(fakes.notifications->shown.first().payload, "/notifications");
    // A later pass of the same run offers them again: nothing more.
    at(local(2026, 6, 17, 11, 0));
    scheduleOn(*after, "inv-a", "2026-06-16");
    kesto::testing::settle(20);
    EXPECT_EQ(fakes.notifications->shown.size(), 1);
    after.reset();

    // The run on the 17th saw them: the start after it shows none again.
    auto again = start(local(2026, 6, 17, 12, 0));
    scheduleOn(*again, "inv-a", "2026-06-16");
    kesto::testing::settle(20);
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
    again.reset();

    // A reminder the running program showed is not shown again after a restart; the next one,
    // still ahead, is scheduled as usual.
    auto running = start(local(2026, 6, 20, 8, 0));
    scheduleOn(*running, "inv-c", "2026-06-20");
    // No reset here: the same run goes on past 09:00, so the due-today reminder is shown by a
    // running program and not as a missed one.
    at(local(2026, 6, 20, 9, 30));
    running->scheduler().poll();
    // Due today, on time (beside the morning reminder).
    ASSERT_TRUE(shownIds().contains(NotificationService::kDueTodayBase + NotificationService::reminderBase("inv-c")));
    running.reset();
    auto restarted = start(local(2026, 6, 21, 8, 0));
    scheduleOn(*restarted, "inv-c", "2026-06-20");
    kesto::testing::settle(20);
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
    // Overdue falls on the 21st at 09:00, an hour after this start, so it waits in the scheduler.
    EXPECT_TRUE(restarted->scheduler().pending(NotificationService::kOverdueBase +
                                               NotificationService::reminderBase("inv-c")).has_value());
}
