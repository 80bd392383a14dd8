// The notification centre over a real database file: the generation pass at given clock
// values, its rows and desktop notifications, and the notifier's list and writes.
#include "features/notifications/data/notification_generation.h"
#include "features/notifications/data/notifications_notifier.h"
#include "features/notifications/data/unread_notifications_count.h"

#include "bound.h"
#include "cells_test.h"
#include "core/config.h"
#include "core/services/notification_service.h"
#include "core/utils/text_hash.h"

#include <QMap>
#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::await;
using testing::bound;
using testing::waitUntil;

// The one company that the helpers write to and read from. A few statements below spell out 'c1'
// themselves and have to change with it.
const QString cid = QStringLiteral("c1");

// Tests work at two levels. pass() runs one generation pass directly in a database job and returns
// its outcome, so rows and notices can be checked for an exact time. The later tests go through
// the notifier, which also shows notifications, schedules reminders and refreshes the list and the
// count. Both start from a single company without invoices, products or expenses, and the helpers
// add rows with plain SQL.
class NotificationCentreTest : public testing::CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        service = std::make_unique<NotificationService>();
        // Initialized before the container hands it to the notifier.
        service->initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(service.get())});
        db = cells->read(databaseProvider);
        // The creation time matters: the new-user nudge counts its 24 hours from it.
        sql("INSERT INTO companies (id, name, created_at) VALUES (?, 'Green Valley', ?)", bound(cid, "2026-06-14T10:00:00.000"));
    }
    void TearDown() override {
        // Reverse order of SetUp: first this fixture's share of the database, then the base with
        // its container, and last the service, which the container knows by a bare pointer.
        db.reset();
        CellsTest::TearDown();
        service.reset();
    }
    void sql(const QString& text, const SqlParams& params = {}) {
        // Text and parameters are copied into the job, and await makes the change visible to the
        // next statement of the test.
        await(db->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    // The number is the id with a prefix, so "past" becomes INV-past. The creation time defaults
    // to the day before the passes of 15 June, recent enough not to count as a long pause,
    // although the invoice date is two weeks back.
    void invoice(const QString& id, const QString& status, const QString& due, double total = 1500, const QString& created = "2026-06-14T10:00:00.000") {
        sql("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, total, currency,"
            " created_by, created_at) VALUES (?, ?, ?, 'cu', '2026-06-01', ?, ?, ?, 'USD', 'u', ?)", bound(id, cid, "INV-" + id, due, status, total, created));
    }
    // The name is "Rice " and the id, which the expected titles and messages repeat. With
    // inventory false the product is not tracked as stock.
    void product(const QString& id, double quantity, bool inventory = true) {
        sql("INSERT INTO products (id, company_id, code, name, quantity_on_hand, is_inventory) VALUES (?, ?, ?, ?, ?, ?)", bound(id, cid, "P-" + id, "Rice " + id, quantity, inventory));
    }
    // One pass at the clock value; the rows it wrote (by id) and what it raised.
    GenerationOutcome pass(const QDateTime& now) {
        // The fake clock and both time arguments get the same value, so the pass sees one time
        // wherever it looks.
        fakes.clock->current = now;
        return await(db->run([this, now](Connection& c) {
            return generateSystemNotifications(c, *db, cid, now, [now] { return now; });
        }));
    }
    QStringList ids() {
        // Limited to this company and sorted by id, so two snapshots can be compared as whole
        // lists.
        return await(db->run([this](Connection& c) {
            QStringList out;
            for (const ResultRow& r : c.select("SELECT id FROM app_notifications WHERE company_id = ? ORDER BY id", bound(cid)))
                out << std::get<QString>(r.at(0));
            return out;
        }));
    }
    QString column(const QString& id, const char* name) {
        return await(db->run([id, name](Connection& c) {
            // A column name cannot be a bound parameter, so it is put into the text; the id is
            // bound.
            const ResultSet rows = c.select(QStringLiteral("SELECT %1 FROM app_notifications WHERE id = ?").arg(QLatin1String(name)), bound(id));
            if (rows.isEmpty() || isNull(rows.first().at(0))) return QStringLiteral("<none>");
            if (auto* s = std::get_if<QString>(&rows.first().at(0))) return *s;
            // Integers come back as text, so is_read is compared with "0". Columns of other types,
            // such as doubles, would make std::get throw.
            return QString::number(std::get<qint64>(rows.first().at(0)));
        }));
    }
    // June 2026 unless a month is given: at(15, 10, 0) is 15 June at ten, at(3, 10, 0, 3) is 3
    // March.
    static QDateTime at(int day, int h, int m, int month = 6) { return QDateTime(QDate(2026, month, day), QTime(h, m)); }

    std::unique_ptr<NotificationService> service;
    std::shared_ptr<AppDatabase> db;
};

TEST_F(NotificationCentreTest, DailyRowsFollowTheClock) {
    struct Case {
        int h, m;
        // The times sit on both sides of each limit: 10:59 and 11:00 for midday, 20:29 and 20:30
        // for the evening.
        bool midday, evening;
    } cases[] = {{8, 0, false, false}, {10, 59, false, false}, {11, 0, true, false}, {20, 29, true, false}, {20, 30, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("%1:%2").arg(k.h).arg(k.m).toStdString());
        // Each case starts from an empty table, since a midday row left by an earlier case would
        // stay and hide a missing one.
        sql("DELETE FROM app_notifications", bound());
        pass(at(15, k.h, k.m));
        const QStringList rows = ids();
        EXPECT_TRUE(rows.contains("daily_morning_c1_2026-06-15"));
        EXPECT_EQ(rows.contains("daily_midday_c1_2026-06-15"), k.midday);
        EXPECT_EQ(rows.contains("daily_evening_c1_2026-06-15"), k.evening);
    }
    // A morning row made before nine carries nine o'clock; the evening row half past eight.
    EXPECT_EQ(column("daily_morning_c1_2026-06-15", "created_at"), "2026-06-15T09:00:00.000");
    // These rows are the ones the last case left, from a pass at 20:30. The morning row still
    // carries nine o'clock, so created_at is the hour the row stands for and not the hour it was
    // written.
    EXPECT_EQ(column("daily_evening_c1_2026-06-15", "created_at"), "2026-06-15T20:30:00.000");
    EXPECT_EQ(column("daily_midday_c1_2026-06-15", "title"), "Keep Your Business Growing");
}

TEST_F(NotificationCentreTest, WelcomeComesOnceAndASecondPassAddsNothing) {
    // Due on the day of the pass, and with the empty product below it gives the pass something
    // besides the daily rows.
    invoice("a", "sent", "2026-06-15");
    product("p", 0);
    // At 21:00 the morning, midday and evening rows are due as well.
    const auto first = pass(at(15, 21, 0));
    ASSERT_FALSE(first.notices.isEmpty());
    // The welcome comes first, with notification id 0 and the route of the dashboard.
    EXPECT_EQ(first.notices.first(), (LocalNotice{0, "Welcome to KESTO Vudevov",
                                                  "We are here to serve you. Contact: " + QString::fromUtf8(config::supportEmail),
                                                  "/dashboard"}));
    EXPECT_EQ(column("welcome_c1", "is_read"), "0");
    const QStringList before = ids();

    // Every row exists now: nothing new, nothing raised, and the pass does not stop at the first.
    const auto second = pass(at(15, 21, 5));
    EXPECT_TRUE(second.notices.isEmpty());
    // Row ids are built from the condition and the thing it concerns, so a repeated pass meets its
    // own rows and leaves them alone.
    EXPECT_EQ(ids(), before);

    // A deleted row whose condition still holds comes back, and only it is raised again.
    sql("DELETE FROM app_notifications WHERE id = 'stock_zero_p'");
    const auto third = pass(at(15, 21, 10));
    ASSERT_EQ(third.notices.size(), 1);
    EXPECT_EQ(third.notices[0].title, "Out of Stock: Rice p");
    // The row returns under its old id, so the sorted list equals the first snapshot.
    EXPECT_EQ(ids(), before);

    // A welcome row pulled from the server under another id counts as the welcome.
    sql("DELETE FROM app_notifications");
    sql("INSERT INTO app_notifications (id, company_id, title, message, type, created_at) VALUES ('srv', ?, 'Hi', 'Hi', 'welcome', 'x')", bound(cid));
    // The other rows were deleted too and are written again; just the welcome is checked. It is
    // recognised by its type, since the id here is 'srv'.
    pass(at(15, 21, 15));
    EXPECT_FALSE(ids().contains("welcome_c1"));
}

// One pass on 15 June over nine invoices. Due soon runs from today to three days ahead, so the
// 18th is in and the 19th is out. Overdue begins the day after the due date, and a partly paid
// invoice counts like a sent one.
TEST_F(NotificationCentreTest, InvoicesByDueDateAndStatus) {
    struct Case {
        QString id, status, due;
        bool overdue, soon;
    } cases[] = {
        // Due today is due, not yet overdue: one invoice is never listed as both.
        {"today", "sent", "2026-06-15", false, true}, {"yesterday", "sent", "2026-06-14", true, false},
        {"past", "partial", "2026-06-01", true, false},
        {"plus3", "sent", "2026-06-18", false, true}, {"plus4", "sent", "2026-06-19", false, false},
        {"draft", "draft", "2026-06-10", false, false}, {"paid", "paid", "2026-06-10", false, false},
        {"cancel", "cancelled", "2026-06-10", false, false},
        {"nodate", "sent", "", false, false},  // a pulled invoice without a due date
    };
    for (const Case& k : cases) invoice(k.id, k.status, k.due);
    const auto out = pass(at(15, 10, 0));
    const QStringList rows = ids();
    for (const Case& k : cases) {
        // Names the invoice in a failure, since the checks are the same for each case.
        SCOPED_TRACE(k.id.toStdString());
        EXPECT_EQ(rows.contains("invoice_overdue_" + k.id), k.overdue);
        EXPECT_EQ(rows.contains("invoice_due_soon_" + k.id), k.soon);
    }
    // Every invoice not paid or cancelled has its due reminders scheduled again, drafts too.
    QStringList scheduled;
    for (const auto& r : out.dueReminders) scheduled << r.invoiceId;
    // Sorted because the order of the reminders is not what is being tested.
    scheduled.sort();
    // Nine invoices less the paid and the cancelled one leave seven, including the one without a
    // due date.
    EXPECT_EQ(scheduled, (QStringList{"draft", "nodate", "past", "plus3", "plus4", "today", "yesterday"}));

    // Amounts in these texts keep one decimal, so 1500 reads 1500.0; the bank texts further down
    // use two.
    EXPECT_EQ(column("invoice_overdue_past", "message"), "Invoice INV-past is overdue. Please collect USD 1500.0.");
    // The bare invoice id, without the prefix of the row's own id.
    EXPECT_EQ(column("invoice_overdue_past", "related_id"), "past");
    EXPECT_EQ(column("invoice_due_soon_plus3", "message"), "Invoice INV-plus3 is due on 2026-06-18. Amount: USD 1500.0.");
    // Searched by title because the pass raises several notices in one list.
    const auto overdue = std::find_if(out.notices.begin(), out.notices.end(), [](const LocalNotice& n) { return n.title == "Overdue Invoice: INV-past"; });
    ASSERT_NE(overdue, out.notices.end());
    // Overdue ids fall in 1000 to 50999 and due-soon ids, below, in 51000 to 58999. The ranges do
    // not meet, so one kind cannot replace the other on the desktop.
    EXPECT_EQ(overdue->id, 1000 + int(stableTextHash("past") % 50000));
    EXPECT_EQ(overdue->body, "Amount due: USD 1500.0");
    EXPECT_EQ(overdue->payload, "/invoices/detail/past");
    const auto soon = std::find_if(out.notices.begin(), out.notices.end(), [](const LocalNotice& n) { return n.title == "Invoice Due Soon: INV-plus3"; });
    ASSERT_NE(soon, out.notices.end());
    EXPECT_EQ(soon->id, 51000 + int(stableTextHash("plus3") % 8000));
    EXPECT_EQ(soon->body, "Due on 2026-06-18 \u2014 USD 1500.0");
}

TEST_F(NotificationCentreTest, MonthlyReminderInTheFirstFiveDays) {
    struct Case {
        int day;
        // The row is made on days one to five, but the desktop notice is raised on the first day
        // alone.
        bool row, raised;
    } cases[] = {{1, true, true}, {2, true, false}, {5, true, false}, {6, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.day);
        sql("DELETE FROM app_notifications");
        // March, the fourth argument; the row id carries year and month, so there is one row for a
        // month.
        const auto out = pass(at(k.day, 10, 0, 3));
        EXPECT_EQ(ids().contains("monthly_bill_reminder_c1_2026_03"), k.row);
        // 200001 is the id that the monthly reminder is raised under.
        const bool raised = std::any_of(out.notices.begin(), out.notices.end(), [](const LocalNotice& n) { return n.id == 200001; });
        EXPECT_EQ(raised, k.raised);
    }
    // The last case, day six, left no monthly row, so this pass on the third makes it. It is dated
    // the first at nine, not the day it was written.
    pass(at(3, 10, 0, 3));
    EXPECT_EQ(column("monthly_bill_reminder_c1_2026_03", "created_at"), "2026-03-01T09:00:00.000");
}

TEST_F(NotificationCentreTest, StockAndBankSpending) {
    // The limits: 5 is low, 5.5 is neither low nor out, and 0 and -2 are both out. The untracked
    // product gets no row even at zero.
    product("five", 5);
    product("half", 5.5);
    product("zero", 0);
    product("minus", -2);
    product("service", 0, false);
    // The first account opens with 1000, the second with nothing.
    sql("INSERT INTO bank_accounts (id, company_id, account_id, bank_name, account_name, currency, opening_balance, created_at)"
        " VALUES ('b1', ?, 'a', 'Meezan', 'Main', 'PKR', 1000, 'x'), ('b2', ?, 'a', 'HBL', 'Two', 'PKR', 0, 'x')", bound(cid, cid));
    // Debits come before credits in the column list. A debit adds to the account and a credit
    // takes from it. The stored balance is 0 in all three rows, so the expected figure cannot come
    // from there: 1000 + 500 - 100 - 250.50 gives 1149.50.
    sql("INSERT INTO bank_transactions (id, bank_account_id, transaction_date, description, debit, credit, balance, created_at) VALUES"
        " ('t1', 'b1', '2026-06-15', 'x', 0, 250.5, 0, 'x'), ('t2', 'b1', '2026-06-14', 'x', 500, 100, 0, 'x'),"
        " ('t3', 'b2', '2026-06-15', 'x', 300, 0, 0, 'x')");
    const auto out = pass(at(15, 10, 0));
    const QStringList rows = ids();
    EXPECT_TRUE(rows.contains("stock_low_five"));
    EXPECT_EQ(column("stock_low_five", "message"), "\"Rice five\" has only 5 units left.");
    EXPECT_FALSE(rows.contains("stock_low_half"));
    EXPECT_FALSE(rows.contains("stock_zero_half"));
    EXPECT_TRUE(rows.contains("stock_zero_zero"));
    EXPECT_TRUE(rows.contains("stock_zero_minus"));
    EXPECT_FALSE(rows.contains("stock_zero_service"));
    EXPECT_EQ(column("stock_zero_zero", "message"), "\"Rice zero\" is out of stock. Please restock immediately.");
    // Only today's credits count as spent; yesterday's still move the balance.
    EXPECT_TRUE(rows.contains("bank_daily_b1_2026-06-15"));
    // The second account had money coming in today and none going out, so it has no spending to
    // report.
    EXPECT_FALSE(rows.contains("bank_daily_b2_2026-06-15"));
    EXPECT_EQ(column("bank_daily_b1_2026-06-15", "message"),
              "\"Meezan\" \u2014 you spent PKR 250.50 today. Remaining balance: PKR 1149.50.");
    const auto bank = std::find_if(out.notices.begin(), out.notices.end(), [](const LocalNotice& n) { return n.payload == "/banking/detail/b1"; });
    ASSERT_NE(bank, out.notices.end());
    EXPECT_EQ(bank->title, "Meezan: Daily Spending");
    EXPECT_EQ(bank->body, "Spent PKR 250.50 today. Balance: PKR 1149.50");
    // Bank ids lie in 160000 to 168999, clear of the invoice ranges.
    EXPECT_EQ(bank->id, 160000 + int(stableTextHash("b1") % 9000));

    // From low to zero: a second row beside the first.
    sql("UPDATE products SET quantity_on_hand = 0 WHERE id = 'five'");
    // The row id names the kind of shortage, so the zero row is new and the low row from the
    // earlier pass stays where it is.
    pass(at(15, 10, 5));
    EXPECT_TRUE(ids().contains("stock_low_five"));
    EXPECT_TRUE(ids().contains("stock_zero_five"));
}

TEST_F(NotificationCentreTest, EngagementNudges) {
    // The company was made 2026-06-14 10:00.
    auto nudges = [this] {
        QStringList out;
        // Matches both kinds, new_user_nudge and inactive_nudge, and leaves out the daily and
        // welcome rows.
        for (const QString& id : ids())
            if (id.contains("nudge")) out << id;
        return out;
    };
    pass(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));  // 23 hours
    EXPECT_TRUE(nudges().isEmpty());
    auto out = pass(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));  // 24 hours
    EXPECT_EQ(nudges(), QStringList{"new_user_nudge_c1_1day"});
    // 300001 is the id of the new-user notice.
    EXPECT_TRUE(std::any_of(out.notices.begin(), out.notices.end(), [](const LocalNotice& n) { return n.id == 300001; }));
    // A day later the row already exists, so the nudge is neither raised nor written a second
    // time.
    out = pass(QDateTime(QDate(2026, 6, 16), QTime(10, 0)));
    EXPECT_FALSE(std::any_of(out.notices.begin(), out.notices.end(), [](const LocalNotice& n) { return n.id == 300001; }));
    EXPECT_EQ(nudges().size(), 1);

    sql("DELETE FROM app_notifications");
    // With an expense on record the business has been active, so the new-user nudge stays away and
    // the pause is counted from 10 June at noon.
    sql("INSERT INTO expenses (id, company_id, expense_date, account_id, paid_from, description, amount, created_by, created_at)"
        " VALUES ('e', ?, '2026-06-10', 'a', 'cash', 'Fuel', 5, 'u', '2026-06-10T12:00:00.000')", bound(cid));
    struct Case {
        int day;
        QStringList expected;
    } cases[] = {{12, {}}, {13, {"inactive_nudge_c1_1"}}, {15, {"inactive_nudge_c1_1"}}, {16, {"inactive_nudge_c1_1", "inactive_nudge_c1_2"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.day);
        // The table is not cleared between these cases, so the first nudge is still listed beside
        // the second on the 16th.
        pass(QDateTime(QDate(2026, 6, k.day), QTime(12, 30)));
        EXPECT_EQ(nudges(), k.expected);
    }
    EXPECT_EQ(column("inactive_nudge_c1_2", "message"),
              "You have not recorded any business activity for 6 days. Get back on track \u2014 add your invoices, expenses, or "
              "purchases now.");
}

TEST_F(NotificationCentreTest, TheNotifierListsRunsItsPassAndCountsUnread) {
    // Set before the provider is first read, because that read starts a pass which takes its time
    // from the clock.
    fakes.clock->current = at(15, 10, 0);
    invoice("a", "sent", "2026-06-10");
    invoice("b", "draft", "2026-06-20");  // no row, but its reminders
    // Reading the unread count creates the centre, and with it the first pass.
    auto& count = unreadNotificationsCountProvider(cid);
    EXPECT_EQ(cells->read(count).valueOr(-1), 0);  // loading counts as none
    auto& notifier = cells->notifier(notificationsProvider(cid));
    // Waits for the pass itself; the count and the list follow on their own and are waited for
    // separately.
    await(notifier.generation());
    ASSERT_TRUE(waitUntil([&] { return cells->read(count).valueOr(0) == 3; }));  // welcome, morning, overdue
    // The bell counts with a read of its own: the list may come a moment later.
    ASSERT_TRUE(waitUntil([&] { return cells->read(notificationsProvider(cid)).valueOr(NotificationList{}).size() == 3; }));
    const NotificationList rows = cells->read(notificationsProvider(cid)).value();
    ASSERT_EQ(rows.size(), 3);
    // Newest first, with equal times allowed.
    for (int i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].createdAt(), rows[i].createdAt());
    // The welcome and the overdue invoice reached the desktop; the morning row did not.
    QStringList shown;
    for (const auto& s : fakes.notifications->shown) shown << s.payload;
    EXPECT_TRUE(shown.contains("/dashboard"));
    EXPECT_TRUE(shown.contains("/invoices/detail/a"));
    // The morning reminder and the invoice's due reminders are scheduled.
    EXPECT_TRUE(service->scheduler().pending(NotificationService::kMorningReminderId).has_value());
    // Invoice b is a draft without a row, yet its due-today reminder is pending. The id is the
    // base of that kind plus a number derived from the invoice id.
    EXPECT_TRUE(service->scheduler().pending(NotificationService::kDueTodayBase + NotificationService::reminderBase("b")).has_value());

    await(notifier.markAsRead("welcome_c1"));
    ASSERT_TRUE(waitUntil([&] { return cells->read(count).valueOr(0) == 2; }));
    await(notifier.markAllAsRead());
    ASSERT_TRUE(waitUntil([&] { return cells->read(count).valueOr(-1) == 0; }));
    // The count is already 0 at this point, so the deletion is checked on the list: three rows
    // become two.
    await(notifier.deleteNotification("welcome_c1"));
    ASSERT_TRUE(waitUntil([&] { return cells->read(notificationsProvider(cid)).valueOr(NotificationList{}).size() == 2; }));

    // The day moves on: past eleven the notifier runs a pass by itself.
    EXPECT_FALSE(notifier.checkSchedule());
    fakes.clock->current = at(15, 11, 0);
    // True says that a pass was started. The same call gave false while the clock still stood at
    // ten, and the step over eleven makes the difference.
    EXPECT_TRUE(notifier.checkSchedule());
    // Asked for again, since this is a later pass than the one awaited above.
    await(notifier.generation());
    // Both earlier rows were read, so the two unread ones are new. The welcome returns because its
    // row was deleted, not merely read.
    ASSERT_TRUE(waitUntil([&] { return cells->read(count).valueOr(0) == 2; }));  // midday row + the welcome again

    await(notifier.clearAll());
    // hasValue is checked first, so a list that is still loading is not taken for an empty one.
    ASSERT_TRUE(waitUntil([&] { return cells->read(notificationsProvider(cid)).hasValue() && cells->read(notificationsProvider(cid)).value().isEmpty(); }));
}

// The bell counts with a query of its own: after each change below it says what the listed
// rows say (unread rows of this business only), and the list may be let go meanwhile.
TEST_F(NotificationCentreTest, TheBellsCountIsTheListsUnreadRows) {
    fakes.clock->current = at(15, 10, 0);
    // A second business, whose rows must not reach the count of the first.
    sql("INSERT INTO companies (id, name, created_at) VALUES ('c2', 'Other', '2026-06-14T10:00:00.000')");
    auto& count = unreadNotificationsCountProvider(cid);
    QObject context;
    // The handle is kept to the end of the test, so the count stays listened to when the list is
    // let go further down.
    auto bell = cells->listen(count, &context, [](const AsyncValue<int>&) {});
    await(cells->notifier(notificationsProvider(cid)).generation());
    const auto row = [&](const QString& id, const QString& company, bool read) {
        // Written by plain SQL, past the notifier, so count and list have to notice the change in
        // the table themselves.
        sql("INSERT INTO app_notifications (id, company_id, title, message, type, is_read, created_at) VALUES (?, ?, 't', 'm', 'x', ?, ?)",
            bound(id, company, read, "2026-06-15T09:30:00.000"));
    };
    // Applied in this order to one database, each on top of the last. u1 adds one unread row,
    // while r1 and the other business's o1 add none. Reading u1 and deleting the welcome take one
    // away each, and marking all read brings the number to 0. u2 makes it 1 and clearing makes it
    // 0 again.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"the first pass", [] {}},
        {"an unread row", [&] { row("u1", cid, false); }},
        {"a read row", [&] { row("r1", cid, true); }},
        {"another business's unread row", [&] { row("o1", "c2", false); }},
        {"one marked read", [&] { await(cells->notifier(notificationsProvider(cid)).markAsRead("u1")); }},
        {"one deleted", [&] { await(cells->notifier(notificationsProvider(cid)).deleteNotification("welcome_c1")); }},
        {"all marked read", [&] { await(cells->notifier(notificationsProvider(cid)).markAllAsRead()); }},
        {"an unread row after the list was let go", [&] {
             // Listens and lets go at once, so the next insert happens when this listener no
             // longer holds the list.
             cells->listen(notificationsProvider(cid), &context, [](const AsyncValue<NotificationList>&) {}).release();
             row("u2", cid, false);
         }},
        {"all cleared", [&] { await(cells->notifier(notificationsProvider(cid)).clearAll()); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.apply();
        const auto listedUnread = [&] {
            const auto rows = cells->read(notificationsProvider(cid));
            // -1 cannot equal a row count, so the wait goes on while the list is loading.
            if (!rows.hasValue()) return -1;
            int unread = 0;
            for (const AppNotification& n : rows.value()) unread += n.isRead() ? 0 : 1;
            return unread;
        };
        // The expected number comes from the table, so the count and the list are each held
        // against the stored rows and not just against one another.
        const int expected = await(db->run([](Connection& c) {
            return int(std::get<qint64>(c.select("SELECT COUNT(*) FROM app_notifications WHERE company_id = 'c1' AND is_read = 0").at(0).at(0)));
        }));
        // Both must hold at the same moment, since the two refresh independently.
        ASSERT_TRUE(waitUntil([&] { return cells->read(count).valueOr(-1) == expected && listedUnread() == expected; }));
    }
}

// A handful of overdue invoices: each reaches the desktop on its own, under its own id, with the
// route that opens that invoice.
TEST_F(NotificationCentreTest, SeveralNewRowsRaiseOneNotificationEachWithItsRoute) {
    fakes.clock->current = at(15, 10, 0);
    const QStringList invoices{"a", "b", "c", "d", "e"};
    for (const QString& id : invoices) invoice(id, "sent", "2026-06-10");
    auto& notifier = cells->notifier(notificationsProvider(cid));
    await(notifier.generation());
    ASSERT_TRUE(waitUntil([&] { return fakes.notifications->shown.size() == 6; }));  // the welcome and the five
    // Extra notifications would come late, so the number is checked again after a pause.
    testing::settle(50);
    EXPECT_EQ(fakes.notifications->shown.size(), 6);
    // Keyed by route, so a missing invoice shows up as -1 in the checks below.
    QMap<QString, int> idOfRoute;
    for (const auto& s : fakes.notifications->shown) idOfRoute.insert(s.payload, s.id);
    EXPECT_EQ(idOfRoute.value("/dashboard", -1), 0);
    for (const QString& id : invoices)
        EXPECT_EQ(idOfRoute.value("/invoices/detail/" + id, -1), int(1000 + stableTextHash(id) % 50000)) << id.toStdString();
    // That is the route of the summary, which must not appear for so few rows.
    EXPECT_FALSE(idOfRoute.contains("/notifications"));
}

// A first pass over a long history: thousands of overdue invoices make thousands of rows,
// and one desktop notification that stands for them all.
TEST_F(NotificationCentreTest, AFirstPassOverALongHistoryRaisesOneSummary) {
    fakes.clock->current = at(15, 10, 0);
    // One transaction for the 3000 rows, so they are committed together and not one by one. The
    // wait gets a longer limit to match.
    await(db->transaction([](Connection& c) {
        // The running number is padded to four digits: 7 gives INV-2025-0007. The creation date
        // lies well over a year back, which brings the inactivity nudge into the total.
        for (int i = 0; i < 3000; ++i)
            c.execute("INSERT INTO invoices (id, company_id, invoice_number, customer_id, invoice_date, due_date, status, total, currency,"
                      " created_by, created_at) VALUES (?, ?, ?, 'cu', '2025-01-01', '2025-02-01', 'sent', 100, 'USD', 'u', '2025-01-01T10:00:00.000')",
                      bound(QStringLiteral("old-%1").arg(i), cid, QStringLiteral("INV-2025-%1").arg(i, 4, 10, QLatin1Char('0'))));
    }), 60000);
    auto& notifier = cells->notifier(notificationsProvider(cid));
    // The list is read again once the pass has written, not after each of its thirty jobs.
    QObject context;
    // Counts the times the list arrives with a value; loading states are left out.
    int lists = 0;
    auto listening = cells->listen(notificationsProvider(cid), &context, [&](const AsyncValue<NotificationList>& v) {
        if (v.hasValue()) ++lists;
    });
    await(notifier.generation(), 120000);
    // 3000 overdue rows plus the welcome, the morning row and the nudge make 3003.
    ASSERT_TRUE(waitUntil([&] { return cells->read(notificationsProvider(cid)).valueOr(NotificationList{}).size() == 3003; }));
    EXPECT_LE(lists, 3);
    ASSERT_TRUE(waitUntil([&] { return !fakes.notifications->shown.isEmpty(); }));
    // Leaves time for single notifications to follow before the number shown is taken as final.
    testing::settle(100);
    ASSERT_EQ(fakes.notifications->shown.size(), 1);
    const auto& summary = fakes.notifications->shown.first();
    EXPECT_EQ(summary.id, NotificationService::kSummaryId);
    // One fewer than the rows, because the morning row raises no notice.
    EXPECT_EQ(summary.title, "3002 new notifications");  // the welcome, the 3000 invoices and the nudge after a long pause
    EXPECT_EQ(summary.payload, "/notifications");
    EXPECT_EQ(ids().size(), 3003);  // their rows, and the morning one
}

}  // namespace
}  // namespace kesto
