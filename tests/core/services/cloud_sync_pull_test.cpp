/*
 * Runs a cloud sync against a scripted server and checks what the pulled half of the answer leaves
 * in the local database, the key store, the raised notifications and the log. A test usually seeds
 * rows with sql(), signs in with session(), queues a reply with answer(), waits on
 * done(service->syncNow()) and reads the result back through one(), rows() and key(). The reply
 * has to be queued before the sync starts. Database and store last for the whole test, so a later
 * pull in the same test works on the rows left by the earlier ones. The fixture's local time is
 * UTC+05:00, which the expected stamps depend on.
 */
#include "core/services/sync_dates.h"
#include "features/auth/data/account_service.h"
#include "features/auth/data/log_capture.h"
#include "sync_fixture.h"
#include "sync_seed.h"

#include <QJsonArray>
#include <ctime>

namespace kesto {
namespace {

using testing::ScriptedReply;

// Holds the two steps the tests share: signing in on both sides and queueing an answer. The
// database, the scripted server, the service and the fakes come from the fixture it derives from.
class CloudSyncPullTest : public testing::KarachiSyncFixture {
protected:
    // Puts the same token on the server's account and in the local store, and makes companyId the
    // business this device syncs. It does not create the companies row; tests add that through
    // addCompany() or the seed statements.
    void session(const QString& companyId = "biz-1") {
        // The account has to exist before its tokens are reached through the pointer below. A
        // second call in one test keeps the account already there and only adds a token and resets
        // the stored keys.
        if (!server.account("owner@shop.pk"))
            server.addAccount("owner@shop.pk", "pw", QJsonObject{{"name", "Noor Store"}}, companyId);
        server.account("owner@shop.pk")->tokens << "tok";
        store().values[CloudSyncService::accessTokenKey] = "tok";
        store().values[CloudSyncService::companyIdKey] = companyId;
    }
    // The next sync is answered with this pull.
    void answer(const QJsonObject& pull, const QJsonValue& syncedAt = QJsonValue()) {
        // The reply has the shape {"success": true, "data": {"pull": {...}, "syncedAt": "..."}},
        // with the pulled lists under "pull".
        QJsonObject data{{"pull", pull}};
        // Without a stamp the key is left out altogether rather than sent as null, so a test that
        // passes none exercises an answer that has no syncedAt.
        if (!syncedAt.isNull()) data.insert("syncedAt", syncedAt);
        server.script("/api/sync", ScriptedReply{200, json(QJsonObject{{"success", true}, {"data", data}})});
    }
    QStringList savedIds() {
        QStringList ids;
        for (const AccountProfile& p : await(AccountService(store()).getSavedAccounts())) ids << p.companyId;
        return ids;
    }
};

// Every column of every synced table, keyed by id.
const char* const kTables[] = {"companies", "accounts", "customers", "suppliers", "tax_rates", "bank_accounts",
                               "products", "invoices", "invoice_lines", "bills", "bill_lines", "payments",
                               "expenses", "journal_entries", "journal_lines", "bank_transactions",
                               "stock_movements", "currencies", "exchange_rates", "app_notifications", "users"};

// No reply is scripted here, so the server's own handling of the push supplies the pull. A
// snapshot of the tables before the sync is compared with the same queries after it, which catches
// a column that is lost, defaulted or reformatted on the round trip.
TEST_F(CloudSyncPullTest, AnEchoLeavesEverySyncedColumnAsItWas) {
    for (const QString& s : testing::seedStatements()) sql(s);
    for (const QString& s : testing::sharedSeedStatements()) sql(s);
    session();
    QMap<QString, QStringList> before;
    // SELECT * brings a newly added column into the comparison by itself, while a new table has to
    // be added to kTables. ORDER BY id keeps the comparison independent of the order in which the
    // pull rewrites rows.
    for (const char* t : kTables) before[t] = rows(QString("SELECT * FROM %1 ORDER BY id").arg(t));

    // The server keeps what was pushed and sends it all back.
    const SyncResult r = done(service->syncNow());
    EXPECT_EQ(r, SyncResult::ok("Sync complete! Pushed: 18, Pulled: 13 records."));

    // Stamps went out as UTC instants and come back in the local form rows store them in, the
    // supported bank's link stays, and (the one documented conversion) a bank whose name was
    // the placeholder comes back with its bank id as its name.
    EXPECT_EQ(one("SELECT bank_id, bank_name, manual_bank_name FROM bank_accounts"), "hbl|hbl|Bank");
    // Undoes the one expected conversion, hbl|hbl|Bank back to a bank_name of Bank with no manual
    // name, so that the comparison below can demand equality for bank_accounts too.
    sql("UPDATE bank_accounts SET bank_name = 'Bank', manual_bank_name = NULL");
    for (const char* t : kTables)
        EXPECT_EQ(rows(QString("SELECT * FROM %1 ORDER BY id").arg(t)), before[t]) << t;
}

// Checks that a value of the wrong JSON type is refused by name instead of being converted, and
// that one bad value anywhere costs the whole pull, including rows of other lists that were fine.
TEST_F(CloudSyncPullTest, TypesAreStrictAndAFailedPullWritesNothing) {
    session();
    addCompany("biz-1", "Noor Store");
    // The account row is valid and the invoice is not, because its total is the text "4900". The
    // zero count of accounts below therefore shows that good rows are not kept when another list
    // fails.
    answer({{"accounts", QJsonArray{QJsonObject{{"id", "acc-1"}, {"code", "1000"}, {"name", "Cash"}}}},
            {"invoices", QJsonArray{QJsonObject{{"id", "inv-1"}, {"total", "4900"}}}}});
    EXPECT_EQ(done(service->syncNow()), SyncResult::failure("Sync failed: invoices: \"total\" must be a number, not a text"));
    EXPECT_EQ(one("SELECT count(*) FROM accounts"), "0");
    // The last sync stamp must stay unset after a failure; otherwise the device would record a
    // sync whose rows it never stored.
    EXPECT_FALSE(key(CloudSyncService::lastSyncAtKey));

    // The expected messages also fix which columns accept null: a customer's email may be "a text
    // or null", while a product's name has to be "a text".
    const struct {
        const char* list;
        QJsonObject row;
        QString message;
    } cases[] = {
        {"customers", {{"id", "c"}, {"isActive", 1}}, "customers: \"isActive\" must be true or false, not a number"},
        {"customers", {{"id", "c"}, {"email", 5}}, "customers: \"email\" must be a text or null, not a number"},
        {"products", {{"id", "p"}, {"name", QJsonArray{}}}, "products: \"name\" must be a text, not a list"},
        {"suppliers", {{"id", "s"}, {"paymentTermsDays", "30"}}, "suppliers: \"paymentTermsDays\" must be a number, not a text"},
    };
    for (const auto& c : cases) {
        answer({{c.list, QJsonArray{c.row}}});
        EXPECT_EQ(done(service->syncNow()).message, "Sync failed: " + c.message) << c.list;
    }
    // An element that is not an object refuses the answer, whatever it is and in whichever list.
    for (const char* list : {"customers", "invoiceLines", "currencies", "notifications"}) {
        // Six kinds of element in four lists make 24 pulls. The valid object ahead of the bad
        // element shows that checking does not stop at the first one, and it carries a code as
        // well as an id because currencies can be identified by code.
        for (const QJsonValue& element : {QJsonValue("not an object"), QJsonValue(5), QJsonValue(true), QJsonValue(),
                                          QJsonValue(QJsonArray{QJsonObject{{"id", "x"}}}), QJsonValue(QJsonArray{})}) {
            answer({{list, QJsonArray{QJsonObject{{"id", "first"}, {"code", "PKR"}}, element}}});
            EXPECT_EQ(done(service->syncNow()).message, QString("Sync failed: %1: an element is not an object").arg(list))
                << list << " " << QJsonDocument(QJsonArray{element}).toJson().toStdString();
        }
    }

    // A whole-number column takes only what fits in 64 bits, not a wrapped or saturated value.
    const struct {
        // 9223372036854775808.0 is 2^63, one above the largest signed 64-bit value. That largest
        // value has no exact double, so 2^63 is the nearest case above the limit; -1e19 lies below
        // the lower limit of -2^63.
        double value;
        const char* text;
    } outOfRange[] = {{1e300, "1e+300"}, {9223372036854775808.0, "9223372036854776000"}, {-1e19, "-1e+19"}};
    for (const auto& c : outOfRange) {
        // A valid account travels with the bad supplier, so each case also checks that nothing of
        // the pull is stored.
        answer({{"accounts", QJsonArray{QJsonObject{{"id", "acc-2"}, {"code", "1100"}, {"name", "Bank"}}}},
                {"suppliers", QJsonArray{QJsonObject{{"id", "s"}, {"paymentTermsDays", c.value}}}}});
        EXPECT_EQ(done(service->syncNow()).message,
                  QString("Sync failed: suppliers: \"paymentTermsDays\" must be a whole number that fits, not ") + c.text)
            << c.text;
        // The two counts are joined as text, so "00" means no suppliers and no accounts.
        EXPECT_EQ(one("SELECT count(*) FROM suppliers") + one("SELECT count(*) FROM accounts"), "00") << c.text;
    }
    // -2^63 is the lowest 64-bit value and is exact as a double, so the range check has to include
    // it. Together with the 2^63 case above, this pins both edges of the range.
    answer({{"suppliers", QJsonArray{QJsonObject{{"id", "s"}, {"paymentTermsDays", -9223372036854775808.0}}}}});
    EXPECT_TRUE(done(service->syncNow()).success);
    EXPECT_EQ(one("SELECT payment_terms FROM suppliers"), "-9223372036854775808");
}

// Covers the difference between updating and inserting: a key missing from a known row leaves the
// column alone, while the same gap in a new row is filled with a default or derived from another
// key. It also covers the values that are derived during the pull.
TEST_F(CloudSyncPullTest, MissingKeysKeepStoredValuesAndDefaultsFillNewRows) {
    session();
    addCompany("biz-1", "Noor Store");
    sql("INSERT INTO customers (id, company_id, name, email, credit_limit, is_active, created_at) VALUES "
        "('cust-1', 'biz-1', 'Bilal', 'bilal@x.pk', 900, 0, '2024-02-01T10:00:00.000')");
    answer({{"customers", QJsonArray{QJsonObject{{"id", "cust-1"}, {"name", "Bilal Ahmed"}},
                                     QJsonObject{{"id", "cust-2"}, {"name", "Sana"}, {"companyId", ""}},
                                     QJsonObject{{"id", ""}, {"name", "no id"}}}},
            {"accounts", QJsonArray{QJsonObject{{"id", "acc-1"}, {"code", "1000"}}}},
            {"bankAccounts", QJsonArray{QJsonObject{{"id", "bank-1"}, {"accountId", "acc-1"}}}},
            {"invoices", QJsonArray{QJsonObject{{"id", "inv-1"}, {"invoiceDate", "2024-04-30T19:00:00.000Z"},
                                                {"dueDate", "2024-05-16"}, {"createdBy", "user-9"}, {"total", 10}},
                                    QJsonObject{{"id", "inv-2"}, {"companyId", "biz-1"}}}},
            {"journalEntries", QJsonArray{QJsonObject{{"id", "je-1"}, {"status", "POSTED"}, {"updatedAt", "2024-05-01T09:00:00.000Z"}},
                                          QJsonObject{{"id", "je-2"}}}},
            {"journalLines", QJsonArray{QJsonObject{{"id", "jl-1"}, {"debit", 0}, {"credit", 40}},
                                        QJsonObject{{"id", "jl-2"}, {"debit", 25}}}},
            {"billLines", QJsonArray{QJsonObject{{"id", "bl-1"}, {"amount", 12}, {"lineTotal", 10}}}},
            {"currencies", QJsonArray{QJsonObject{{"code", "USD"}, {"name", "US Dollar"}}}},
            {"company", QJsonObject{{"Id", "biz-1"}, {"Name", "Noor Traders"}}}},
           "2024-06-01T00:00:00.000Z");
    // The 8 pulled records are 2 customers, 1 account, 1 bank account, 2 invoices and 2 journal
    // entries. The customer with an empty id is skipped, and journal lines, bill lines, the
    // currency and the company record are not counted.
    EXPECT_EQ(done(service->syncNow()), SyncResult::ok("Sync complete! Pushed: 1, Pulled: 8 records."));

    // cust-1 changes its name only and keeps its limit of 900, its inactive flag and its creation
    // time. cust-2 is new, so it gets a limit of 0, is active, takes the fixture's current time,
    // and its empty companyId becomes the signed-in business.
    EXPECT_EQ(rows("SELECT id, company_id, name, email, credit_limit, is_active, created_at FROM customers ORDER BY id"),
              (QStringList{"cust-1|biz-1|Bilal Ahmed|bilal@x.pk|900.0|0|2024-02-01T10:00:00.000",
                           "cust-2|biz-1|Sana|∅|0.0|1|2026-06-15T10:00:00.000"}));
    EXPECT_EQ(one("SELECT type, is_active, is_system FROM accounts"), "expense|1|0");
    EXPECT_EQ(one("SELECT account_type, account_name, bank_name, currency FROM bank_accounts"), "Savings|Bank|Bank|PKR");
    // 2024-04-30T19:00Z is midnight on 1 May at UTC+05:00, so the invoice date moves to the local
    // day, while the plain date 2024-05-16 is stored unchanged. The invoice that names no creator
    // gets admin.
    EXPECT_EQ(rows("SELECT id, invoice_date, due_date, created_by, status, currency FROM invoices ORDER BY id"),
              (QStringList{"inv-1|2024-05-01|2024-05-16|user-9|draft|PKR", "inv-2|||admin|draft|PKR"}));
    // The creator user-9 was not in the pull as a user, so a placeholder row is made for it in the
    // signed-in business.
    EXPECT_EQ(one("SELECT id, company_id, name, role, email FROM users"),
              "user-9|biz-1|Admin|admin|" + QString::fromUtf8(config::placeholderEmail));
    // A missing status becomes posted and "POSTED" is stored in lower case. posted_at is taken
    // from updatedAt, here 09:00Z as 14:00 local, and stays null when that key is missing.
    EXPECT_EQ(rows("SELECT id, status, posted_at FROM journal_entries ORDER BY id"),
              (QStringList{"je-1|posted|2024-05-01T14:00:00.000", "je-2|posted|∅"}));
    // With no base amount sent, it comes from whichever side is not zero: debit 0 and credit 40
    // give 40, and debit 25 alone gives 25.
    EXPECT_EQ(rows("SELECT id, base_amount FROM journal_lines ORDER BY id"), (QStringList{"jl-1|40.0", "jl-2|25.0"}));
    // When a bill line carries both keys, amount (12) wins over lineTotal (10).
    EXPECT_EQ(one("SELECT line_total FROM bill_lines"), "12.0");
    // A currency sent without an id uses its code as the id.
    EXPECT_EQ(one("SELECT id, code FROM currencies"), "USD|USD");
    // The business record: only the keys it carries change; its creation time stays.
    EXPECT_EQ(one("SELECT name, country, base_currency, created_at FROM companies"),
              "Noor Traders|Pakistan|USD|2024-01-01T08:00:00.000");
    // The server's syncedAt is kept exactly as sent, in UTC, unlike row stamps, which are turned
    // into local time.
    EXPECT_EQ(key(CloudSyncService::lastSyncAtKey), "2024-06-01T00:00:00.000Z");

    // A second pull that leaves keys out does not wipe what the first wrote.
    answer({{"invoices", QJsonArray{QJsonObject{{"id", "inv-1"}, {"status", "paid"}}}}});
    done(service->syncNow());
    EXPECT_EQ(one("SELECT invoice_date, total, created_by, status FROM invoices WHERE id = 'inv-1'"),
              "2024-05-01|10.0|user-9|paid");
}

// Every status this program writes, the phone edition writes or the reports know is taken
// from another device; one outside them refuses the pull.
TEST_F(CloudSyncPullTest, EveryStatusADeviceWritesIsTaken) {
    // Each list is pulled with one row per status, and the stored statuses are compared in order.
    // A status that a device starts to write has to be accepted by the pull and added here,
    // because a single unknown one refuses the whole answer.
    session();
    addCompany("biz-1", "Noor Store");
    const struct {
        const char* list;
        const char* table;
        QStringList statuses;
    } cases[] = {
        {"invoices", "invoices", {"draft", "sent", "partial", "paid", "overdue", "cancelled"}},
        {"bills", "bills", {"draft", "unpaid", "sent", "partial", "paid", "cancelled"}},
        {"expenses", "expenses", {"pending", "approved", "paid", "cancelled", "rejected"}},
        {"journalEntries", "journal_entries", {"draft", "posted", "voided"}},
    };
    for (const auto& c : cases) {
        QJsonArray list;
        // The id joins table and status, as in invoices-draft, so each status gets its own row
        // instead of updating the previous one.
        for (const QString& status : c.statuses)
            list.append(QJsonObject{{"id", QString("%1-%2").arg(c.table, status)}, {"status", status}});
        answer({{c.list, list}});
        const SyncResult r = done(service->syncNow());
        EXPECT_TRUE(r.success) << c.list << ": " << r.message.toStdString();
        // Sorting by rowid returns the rows in the order they were inserted, which is the order of
        // the list; sorting by id would put them in alphabetical order.
        EXPECT_EQ(rows(QString("SELECT status FROM %1 ORDER BY rowid").arg(c.table)), c.statuses) << c.list;
    }
    // "void" is close to the "voided" that journal entries accept, but it is not an expense
    // status, so the pull fails and the row is not stored.
    answer({{"expenses", QJsonArray{QJsonObject{{"id", "exp-x"}, {"status", "void"}}}}});
    const SyncResult refused = done(service->syncNow());
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.message.contains("\"status\" must be one of")) << refused.message.toStdString();
    EXPECT_EQ(one("SELECT count(*) FROM expenses WHERE id = 'exp-x'"), "0");
}

// Covers stamps with Z, with another offset and with no zone at all, and conversions that cross a
// day, month or year boundary.
TEST_F(CloudSyncPullTest, ZonedStampsAreStoredInTheLocalForm) {
    session();
    addCompany("biz-1", "Noor Store");
    // Karachi is UTC+05:00: a reminder made at 09:00 there was sent as 04:00 UTC.
    answer({{"notifications", QJsonArray{QJsonObject{{"id", "n-1"}, {"title", "Rent"}, {"createdAt", "2024-05-20T04:00:00.000Z"}},
                                         QJsonObject{{"id", "n-2"}, {"title", "Tax"}, {"createdAt", "2024-05-20T09:30:00+05:30"}},
                                         QJsonObject{{"id", "n-3"}, {"title", "Own"}, {"createdAt", "2024-05-20T09:00:00.000"}},
                                         QJsonObject{{"id", "n-4"}, {"title", "Fine"}, {"createdAt", "2024-05-31T23:00:00.123456Z"}}}},
            {"customers", QJsonArray{QJsonObject{{"id", "c-1"}, {"name", "Bilal"}, {"createdAt", "2024-12-31T20:15:00.000Z"}}}},
            {"journalEntries", QJsonArray{QJsonObject{{"id", "je-1"}, {"updatedAt", "2024-05-01T19:00:00.000Z"}}}}});
    ASSERT_TRUE(done(service->syncNow()).success);
    // n-2 is 09:30 at +05:30, which is 04:00 UTC and so 09:00 local. n-3 has no zone and is taken
    // as local already. n-4 moves into June and keeps all six digits of its fraction.
    EXPECT_EQ(rows("SELECT id, created_at FROM app_notifications ORDER BY id"),
              (QStringList{"n-1|2024-05-20T09:00:00.000", "n-2|2024-05-20T09:00:00.000", "n-3|2024-05-20T09:00:00.000",
                           "n-4|2024-06-01T04:00:00.123456"}));
    // 20:15 UTC on 31 December plus five hours is 01:15 on 1 January, so even the year changes.
    EXPECT_EQ(one("SELECT created_at FROM customers"), "2025-01-01T01:15:00.000");
    EXPECT_EQ(one("SELECT posted_at FROM journal_entries"), "2024-05-02T00:00:00.000");
}

// A null bankId counts as "not known" and not as "clear it", because a server without that column
// would otherwise cut the link on every sync. A bankId with a value still replaces the stored one.
TEST_F(CloudSyncPullTest, APullNeverErasesTheSupportedBankLink) {
    session();
    addCompany("biz-1", "Noor Store");
    sql("INSERT INTO bank_accounts (id, company_id, account_id, bank_id, bank_name, account_name, currency, created_at) "
        "VALUES ('bank-1', 'biz-1', 'acc-1', 'hbl', 'HBL', 'Main', 'PKR', '2024-02-01T10:00:00.000')");
    // A server that never heard of the link sends null; one that knows another sends it.
    answer({{"bankAccounts", QJsonArray{QJsonObject{{"id", "bank-1"}, {"bankId", QJsonValue()}, {"name", "Main account"}},
                                        QJsonObject{{"id", "bank-2"}, {"bankId", QJsonValue()}, {"accountId", "acc-2"}}}}});
    ASSERT_TRUE(done(service->syncNow()).success);
    // bank-1 keeps hbl although its account name is updated from the same row, so null protects
    // only that column. bank-2 is new and has nothing to keep, so its bank_id stays null.
    EXPECT_EQ(rows("SELECT id, bank_id, account_name FROM bank_accounts ORDER BY id"),
              (QStringList{"bank-1|hbl|Main account", "bank-2|∅|Bank"}));
    answer({{"bankAccounts", QJsonArray{QJsonObject{{"id", "bank-1"}, {"bankId", "mcb"}}}}});
    ASSERT_TRUE(done(service->syncNow()).success);
    EXPECT_EQ(one("SELECT bank_id FROM bank_accounts WHERE id = 'bank-1'"), "mcb");
}

// A notification is shown if its row is new to this device, unread and has a title. The row
// "known" is updated but not shown again, which keeps repeated pulls from announcing the same
// thing twice.
TEST_F(CloudSyncPullTest, NewUnreadNotificationsAreRaisedAfterTheCommit) {
    session();
    addCompany("biz-1", "Noor Store");
    sql("INSERT INTO app_notifications (id, company_id, title, message, type, is_read, created_at) VALUES "
        "('known', 'biz-1', 'Old', 'old', 'info', 0, '2024-01-01T00:00:00.000')");
    // The rows differ in what should keep them quiet: n-5 is already read, n-6 has an empty title,
    // "known" is stored already and the last-but-one has no id. The text "yes" in n-7's isRead
    // does not count as read, so n-7 is shown.
    const QJsonArray notes{
        QJsonObject{{"id", "n-1"}, {"title", "Invoice overdue"}, {"message", "INV-7"}, {"type", "invoice_overdue"}, {"relatedId", "inv-7"}},
        QJsonObject{{"id", "n-2"}, {"title", "Odd"}, {"type", "invoice_due_soon"}, {"relatedId", "../settings/security"}},
        QJsonObject{{"id", "n-3"}, {"title", "Bill"}, {"type", "bill_due_soon"}, {"relatedId", "bill-1"}},
        QJsonObject{{"id", "n-4"}, {"title", "Stock"}, {"type", "stock_alert"}},
        QJsonObject{{"id", "n-5"}, {"title", "Read"}, {"isRead", true}},
        QJsonObject{{"id", "n-6"}, {"title", ""}},
        QJsonObject{{"id", "known"}, {"title", "Old again"}},
        QJsonObject{{"id", ""}, {"title", "skipped"}},
        QJsonObject{{"id", "n-7"}, {"title", "Daily"}, {"type", "daily_summary"}, {"isRead", "yes"}},
    };
    answer({{"notifications", notes}, {"appNotifications", QJsonArray{QJsonObject{{"id", "ignored"}}}}});
    EXPECT_TRUE(done(service->syncNow()).success);

    QStringList shown;
    for (const auto& n : fakes.notifications->shown) {
        // Ids of pulled notifications have to stay within 10000 to 89999.
        EXPECT_GE(n.id, 10000);
        EXPECT_LT(n.id, 90000);
        shown << n.title + " -> " + n.payload;
    }
    // The route comes from the type plus relatedId, as in /invoices/detail/inv-7. A relatedId that
    // is itself a path is not joined in, and n-2 opens the general notifications page instead.
    EXPECT_EQ(shown, (QStringList{"Invoice overdue -> /invoices/detail/inv-7", "Odd -> /notifications",
                                  "Bill -> /purchases/detail/bill-1", "Stock -> /purchases", "Daily -> /reports"}));
    // The row that was there plus n-1 to n-7 make 8. Being stored and being shown are separate:
    // n-5 and n-6 are saved without being raised. The row without an id and the appNotifications
    // list add nothing.
    EXPECT_EQ(one("SELECT count(*) FROM app_notifications"), "8");
    EXPECT_EQ(one("SELECT title, is_read FROM app_notifications WHERE id = 'known'"), "Old again|0");

    // A failed pull raises nothing: the rows it would announce were rolled back.
    fakes.notifications->shown.clear();
    // n-9 would be announced by itself, but the element after it fails the pull. This is why
    // raising has to wait for the commit.
    answer({{"notifications", QJsonArray{QJsonObject{{"id", "n-9"}, {"title", "Never"}}, "not an object"}}});
    EXPECT_FALSE(done(service->syncNow()).success);
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
}

// The application ends with a sync on the wire: the notification service goes first, and the
// pull that lands afterwards is written but raises nothing through the service that is gone.
TEST_F(CloudSyncPullTest, ASyncOutlivingTheNotificationServiceRaisesNothing) {
    session();
    addCompany("biz-1", "Noor Store");
    answer({{"notifications", QJsonArray{QJsonObject{{"id", "n-1"}, {"title", "Rent"}}}}});
    // The future is held without waiting, so that the service can be destroyed between the start
    // of the sync and its end. Waiting here first would make the test pass without touching the
    // case it is for.
    const QFuture<SyncResult> sync = service->syncNow();
    notifications.reset();
    EXPECT_TRUE(done(sync).success);
    EXPECT_EQ(one("SELECT title FROM app_notifications WHERE id = 'n-1'"), "Rent");
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());
}

// Here the answer names a business this device has never seen, so the signed-in one takes over the
// server's id in its rows, the stored keys and the saved accounts. The following test covers an id
// that already belongs to another local business, where nothing moves.
TEST_F(CloudSyncPullTest, APullNamingAnotherBusinessMovesTheLocalOneIntoIt) {
    for (const QString& s : testing::seedStatements("local-1")) sql(s);
    addCompany("other", "Other Shop");
    sql("INSERT INTO customers (id, company_id, name, created_at) VALUES ('cust-other', 'other', 'X', '2024-01-01')");
    AccountService accounts(store());
    // Both businesses are saved as accounts, so the check at the end can tell whether only the
    // synced one is renamed.
    for (const char* id : {"local-1", "other"})
        await(accounts.addAccount(profile(id)));
    session("local-1");
    answer({{"company", QJsonObject{{"id", "server-9"}, {"name", "Noor Cloud"}}}});
    EXPECT_TRUE(done(service->syncNow()).success);

    // One distinct company_id per table shows that no row stayed behind under local-1. cust-other
    // is left out because it belongs to the other business and has to stay there.
    for (const char* t : {"accounts", "customers", "suppliers", "products", "invoices", "bills", "payments", "expenses",
                          "journal_entries", "users", "tax_rates", "bank_accounts", "app_notifications"})
        EXPECT_EQ(rows(QString("SELECT DISTINCT company_id FROM %1 WHERE id <> 'cust-other'").arg(t)),
                  QStringList{"server-9"})
            << t;
    EXPECT_EQ(one("SELECT company_id FROM customers WHERE id = 'cust-other'"), "other");
    // The old local-1 row must be gone as well, otherwise the device would list the same business
    // twice.
    EXPECT_EQ(rows("SELECT id, name FROM companies ORDER BY id"), (QStringList{"other|Other Shop", "server-9|Noor Cloud"}));
    EXPECT_EQ(key(CloudSyncService::companyIdKey), "server-9");
    EXPECT_EQ(key("kesto_active_account_id"), "server-9");
    QStringList saved;
    for (const AccountProfile& p : await(accounts.getSavedAccounts())) saved << p.companyId + "=" + p.displayName;
    // Sorted so that the check does not depend on the order in which accounts are saved.
    saved.sort();
    EXPECT_EQ(saved, (QStringList{"other=other", "server-9=Noor Cloud"}));
}

// Two businesses share this device, and the pull for biz-1 tries in several ways to reach biz-2.
// The offending rows are skipped one by one and logged, while the rest of the pull is still
// applied.
TEST_F(CloudSyncPullTest, APullNeverWritesIntoAnotherBusinessOfThisDevice) {
    testing::LogCapture log;
    for (const QString& s : testing::seedStatements("biz-1")) sql(s);
    // The suffix gives the second business ids of its own, such as cust-1-b, so the two sets of
    // seed rows do not collide.
    for (const QString& s : testing::seedStatements("biz-2", "-b")) sql(s);
    // (each seeded entry balances: cash against sales)
    sql("UPDATE companies SET name = 'Second Shop' WHERE id = 'biz-2'");
    session("biz-1");
    // Line tables are read through their parent, such as the entry or the product. The query text
    // goes in before its rows, so a failed comparison shows which table changed.
    auto rowsOfB = [&] {
        QStringList all;
        for (const char* query :
             {"SELECT * FROM customers WHERE company_id = 'biz-2'", "SELECT * FROM invoices WHERE company_id = 'biz-2'",
              "SELECT * FROM app_notifications WHERE company_id = 'biz-2'", "SELECT * FROM companies WHERE id = 'biz-2'",
              "SELECT * FROM journal_lines WHERE entry_id = 'je-1-b'", "SELECT * FROM invoice_lines WHERE invoice_id = 'inv-1-b'",
              "SELECT * FROM bank_transactions WHERE bank_account_id = 'bank-1-b'",
              "SELECT * FROM stock_movements WHERE product_id = 'prod-1-b'"})
            all << query << rows(query);
        return all;
    };
    const QStringList before = rowsOfB();

    // Some rows reuse an id stored under biz-2 (cust-1-b, jl-1-b, btx-1-b), inv-x names biz-2 as
    // its company, and jl-in-b and mov-x are new rows whose parent belongs to biz-2. line-1-b
    // points at an invoice of biz-1, so checking only the incoming parent would let it be taken
    // over.
    answer({{"company", QJsonObject{{"id", "biz-2"}, {"name", "Taken Over"}}},
            {"customers", QJsonArray{QJsonObject{{"id", "cust-1-b"}, {"name", "Renamed Secret"}},
                                     QJsonObject{{"id", "cust-new"}, {"name", "Zara"}}}},
            {"invoices", QJsonArray{QJsonObject{{"id", "inv-x"}, {"companyId", "biz-2"}, {"total", 5}}}},
            {"invoiceLines", QJsonArray{QJsonObject{{"id", "line-1-b"}, {"invoiceId", "inv-1"}}}},
            {"journalLines", QJsonArray{QJsonObject{{"id", "jl-1-b"}, {"debit", 999}},
                                        QJsonObject{{"id", "jl-in-b"}, {"entryId", "je-1-b"}, {"debit", 50}}}},
            {"bankTransactions", QJsonArray{QJsonObject{{"id", "btx-1-b"}, {"debit", 7}}}},
            {"stockMovements", QJsonArray{QJsonObject{{"id", "mov-x"}, {"productId", "prod-1-b"}, {"quantity", 9}}}},
            {"notifications", QJsonArray{QJsonObject{{"id", "note-1-b"}, {"title", "Moved"}}}}});
    const SyncResult r = done(service->syncNow());
    ASSERT_TRUE(r.success) << r.message.toStdString();
    // Only cust-new is counted, since skipped rows do not add to the number of pulled records.
    EXPECT_TRUE(r.message.endsWith("Pulled: 1 records.")) << r.message.toStdString();

    EXPECT_EQ(rowsOfB(), before);
    EXPECT_EQ(one("SELECT company_id || ' ' || name FROM customers WHERE id = 'cust-new'"), "biz-1 Zara");
    EXPECT_EQ(rows("SELECT id, name FROM companies ORDER BY id"), (QStringList{"biz-1|Noor Store", "biz-2|Second Shop"}));
    EXPECT_EQ(key(CloudSyncService::companyIdKey), "biz-1");
    // Debits minus credits have to stay zero in both businesses. A stored jl-in-b alone would
    // leave biz-2 off balance by 50.
    EXPECT_EQ(rows("SELECT e.company_id, sum(l.debit) - sum(l.credit) FROM journal_lines l JOIN journal_entries e "
                   "ON e.id = l.entry_id GROUP BY e.company_id ORDER BY 1"),
              (QStringList{"biz-1|0.0", "biz-2|0.0"}));
    EXPECT_TRUE(fakes.notifications->shown.isEmpty());

    for (const char* skipped : {"customers cust-1-b", "invoices inv-x", "invoice_lines line-1-b", "journal_lines jl-1-b",
                                "journal_lines jl-in-b", "bank_transactions btx-1-b", "stock_movements mov-x",
                                "app_notifications note-1-b"})
        EXPECT_TRUE(log.contains(QString("[CloudSync] Skipped a pulled row of another business: ") + skipped)) << skipped;
    EXPECT_TRUE(log.contains("[CloudSync] Skipped the pulled business record"));
    // The log may name the table and id of a skipped row, but not its contents, which belong to
    // another business.
    for (const QString& line : testing::LogCapture::lines()) {
        EXPECT_FALSE(line.contains("Renamed Secret")) << line.toStdString();
        EXPECT_FALSE(line.contains("Taken Over")) << line.toStdString();
    }
}

// Rows are applied in a fixed order whatever order the document has, so lines may arrive before
// their entry and the company record after everything else.
TEST_F(CloudSyncPullTest, TheAnswerIsReadInItsOwnOrderAndAppliedInTheFixedOne) {
    session();
    addCompany("biz-1", "Noor Store");
    // Keys in an order no document writer would give: the business record last, lines before
    // their entry, "success" at the end; a nested value, and nesting deep enough to exhaust a
    // recursive reader's stack, inside rows.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    // The nested brackets sit under a key the expense does not use, so the reader has to step over
    // them and still pick up what follows.
    const QByteArray body =
        R"({"data":{"syncedAt":"2024-07-01T00:00:00.000Z","pull":{)"
        R"("journalLines":[{"id":"jl-9","entryId":"je-9","debit":5,"credit":0}, {"id":"jl-10","entryId":"je-9","credit":5}],)"
        R"("journalEntries":[{"id":"je-9","description":"Opening é","status":"POSTED","sourceId":null}],)"
        R"("expenses":[{"id":"exp-9","description":"Deep","extra":)" + deep + R"(}],)"
        R"("company":{"id":"biz-1","name":"Late Name"}}},"message":"ignored","success":true})";
    server.script("/api/sync", ScriptedReply{200, body});
    const SyncResult r = done(service->syncNow());
    ASSERT_TRUE(r.success) << r.message.toStdString();
    // The entry and the expense are counted; the two journal lines are stored but not counted.
    EXPECT_EQ(r.message.toStdString(), "Sync complete! Pushed: 0, Pulled: 2 records.");
    EXPECT_EQ(one("SELECT name FROM companies"), "Late Name");
    EXPECT_EQ(one("SELECT description || '|' || status || '|' || coalesce(source_id, '∅') FROM journal_entries"),
              QString::fromUtf8("Opening é|posted|∅"));
    EXPECT_EQ(rows("SELECT id, base_amount FROM journal_lines ORDER BY id"), (QStringList{"jl-10|5.0", "jl-9|5.0"}));
    EXPECT_EQ(one("SELECT description FROM expenses"), "Deep");
    EXPECT_EQ(key(CloudSyncService::lastSyncAtKey), "2024-07-01T00:00:00.000Z");

    // Broken JSON anywhere, even after the rows, applies nothing.
    server.script("/api/sync", ScriptedReply{200, R"({"success":true,"data":{"customers":[{"id":"c-1"}]},})"});
    EXPECT_EQ(done(service->syncNow()), SyncResult::failure("Server communication error (200). Please retry in a moment."));
    EXPECT_EQ(one("SELECT count(*) FROM customers"), "0");
}

// Values go from the answer's bytes to the database, so this checks that escapes are decoded, that
// raw UTF-8 passes through and that no value leaks from one row into the next.
TEST_F(CloudSyncPullTest, TextsAreStoredAsTheyReadWhateverTheirEscapes) {
    session();
    addCompany("biz-1", "Noor Store");
    // Escapes of every kind, raw multi-byte text, a lone escaped surrogate; a row with fewer
    // keys after a row with more; text forms of a number; an empty company id.
    const QByteArray body =
        R"({"success":true,"data":{"pull":{"customers":[)"
        R"({"id":"c-esc","name":"Line\n\"Q\" \\ \/ \u00e9 \ud83d\ude00 end","email":"raw é مرحبا","phone":"0300"},)"
        R"({"id":"c-num","name":"N","createdAt":1700000000,"companyId":""},)"
        R"({"id":"c-sur","name":"a\udc00b"}],)"
        R"("invoices":[{"id":"inv-n","createdBy":42,"total":1.5,"notes":"\t"}]}}})";
    server.script("/api/sync", ScriptedReply{200, body});
    const SyncResult r = done(service->syncNow());
    ASSERT_TRUE(r.success) << r.message.toStdString();

    EXPECT_EQ(one("SELECT name FROM customers WHERE id = 'c-esc'"), QString::fromUtf8("Line\n\"Q\" \\ / é 😀 end"));
    EXPECT_EQ(one("SELECT email || '|' || phone FROM customers WHERE id = 'c-esc'"), QString::fromUtf8("raw é مرحبا|0300"));
    // Email and phone are null here although the row before had both, so nothing is carried over
    // between rows. The number in createdAt is stored as its text, 1700000000.
    EXPECT_EQ(rows("SELECT company_id, created_at, coalesce(email, '∅'), coalesce(phone, '∅') FROM customers WHERE id = 'c-num'"),
              QStringList{QString::fromUtf8("biz-1|1700000000|∅|∅")});
    // Stored as valid UTF-8, each byte of the unreadable character replaced, never as the
    // surrogate's own bytes.
    const QString hex = one("SELECT hex(name) FROM customers WHERE id = 'c-sur'");
    // 61 and 62 are the letters a and b around the surrogate. EDB080 would be U+DC00 written
    // straight into UTF-8, which is not valid; its three bytes become the three replacement
    // characters checked below.
    EXPECT_TRUE(hex.startsWith("61") && hex.endsWith("62")) << hex.toStdString();
    EXPECT_FALSE(hex.contains("EDB080")) << hex.toStdString();
    EXPECT_EQ(one("SELECT name FROM customers WHERE id = 'c-sur'"), "a" + QString(3, QChar(0xFFFD)) + "b");
    // The numeric creator 42 is stored as the text "42", and the placeholder user checked next has
    // to use that same form or the invoice would point at no one.
    EXPECT_EQ(one("SELECT created_by || '|' || notes || '|' || total FROM invoices"), "42|\t|1.5");
    EXPECT_EQ(one("SELECT company_id || '|' || name FROM users WHERE id = '42'"), "biz-1|Admin");
}

}  // namespace
}  // namespace kesto
