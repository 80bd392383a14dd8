/*
 * Checks what a cloud sync sends to the server and how it treats the answer. Apart from the date
 * conversions, the tests prepare local rows or stored keys, run syncNow() against a fake HTTP
 * server and compare the SyncResult, the keys left behind and the requests received. A scripted
 * reply has to be queued before the request that is to meet it. The later tests cover order in
 * time: the probe before the read, reading beside a busy database thread, stopping, and two syncs
 * in a row.
 */
#include "core/database/read_connection.h"
#include "core/services/sync_dates.h"
#include "sync_fixture.h"
#include "sync_seed.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <ctime>
#include <future>

namespace kesto {
namespace {

using testing::ScriptedReply;

class CloudSyncPushTest : public testing::KarachiSyncFixture {
protected:
    // The tag ends up at the end of the row ids, so the same seed can be loaded for two companies:
    // with "-b" the invoice inv-1 becomes inv-1-b.
    void seed(const QString& company, const QString& tag) {
        for (const QString& s : testing::seedStatements(company, tag)) sql(s);
    }
    // A session the server knows, without the login's folding of local businesses.
    void session(const QString& token = "tok-1") {
        // Calls may repeat within a test, so the account is added only once, while each call gives
        // it a further token and makes that the stored one.
        if (!server.account("owner@shop.pk")) server.addAccount("owner@shop.pk", "pw", QJsonObject{{"name", "Noor"}});
        server.account("owner@shop.pk")->tokens << token;
        store().values[CloudSyncService::accessTokenKey] = token;
        store().values[CloudSyncService::deviceIdKey] = "dev-1";
    }
    QByteArray lastBody() { return server.requestsTo("/api/sync").last().body; }
};

const QByteArray kEmptyAnswer = R"({"success":true,"data":null})";

TEST_F(CloudSyncPushTest, DatesGoOutAsUtcInstants) {
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(10, 0, 0, 250));
    // A text without a zone counts as local time, five hours ahead of UTC, so 10:20:30.123 becomes
    // 05:20:30.123Z, while +02:00 takes off two hours. Missing seconds and milliseconds are filled
    // with zeros, but six fraction digits stay six. An unknown form or an impossible day such as
    // 2024-02-30 passes unchanged instead of rolling over into March. Blank and absent values both
    // become the current time.
    const struct {
        std::optional<QString> in;
        QString out;
    } cases[] = {
        {"2024-05-01", "2024-04-30T19:00:00.000Z"},
        {"2024-05-01T10:20:30.123", "2024-05-01T05:20:30.123Z"},
        {"2024-05-01T10:20:30.123456", "2024-05-01T05:20:30.123456Z"},
        {"2024-05-01 10:20", "2024-05-01T05:20:00.000Z"},
        {" 2024-05-01T10:20:30Z ", "2024-05-01T10:20:30.000Z"},
        {"2024-05-01T10:20:30+02:00", "2024-05-01T08:20:30.000Z"},
        {"31/12/2024", "31/12/2024"},
        {"2024-02-30", "2024-02-30"},
        {"   ", "2026-06-15T05:00:00.250Z"},
        {std::nullopt, "2026-06-15T05:00:00.250Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(toIsoUtc(c.in), c.out) << c.in.value_or("<none>").toStdString();

    // And back: an instant becomes the local calendar date; other texts stay.
    EXPECT_EQ(wireDateToLocalDate("2024-04-30T19:00:00.000Z"), "2024-05-01");
    // One millisecond earlier than the case above is 23:59:59.999 in Karachi, still 30 April, so
    // the date turns exactly at 19:00Z.
    EXPECT_EQ(wireDateToLocalDate("2024-04-30T18:59:59.999Z"), "2024-04-30");
    EXPECT_EQ(wireDateToLocalDate("2024-05-01"), "2024-05-01");
    EXPECT_EQ(wireDateToLocalDate("31/12/2024"), "31/12/2024");
}

TEST_F(CloudSyncPushTest, TheBodyOfOneBusinessByteForByte) {
    seed("biz-1", "");
    seed("biz-2", "-b");  // another business on this device: none of it may leave
    for (const QString& s : testing::sharedSeedStatements()) sql(s);
    session();
    store().values[CloudSyncService::companyIdKey] = "biz-1";
    store().values[CloudSyncService::lastSyncAtKey] = "2024-05-30T10:00:00.000Z";
    server.script("/api/sync", ScriptedReply{200, kEmptyAnswer});

    const SyncResult r = done(service->syncNow());
    // 15 owned rows counted (lines of invoices and bills are not) plus the 2 shared ones.
    EXPECT_EQ(r, SyncResult::ok("Sync complete! Pushed: 18, Pulled: 0 records."));

    QFile golden(KESTO_TEST_SOURCE_DIR "/core/services/golden/push_body.json");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Key order and spacing count in this comparison. Only the golden text is trimmed, so a line
    // break at the end of that file does no harm, but one in the body would fail.
    EXPECT_EQ(QString::fromUtf8(lastBody()), QString::fromUtf8(golden.readAll()).trimmed());

    const testing::ReceivedRequest request = server.requestsTo("/api/sync").last();
    EXPECT_EQ(request.headers.value("authorization"), "Bearer tok-1");
    EXPECT_EQ(request.headers.value("x-device-id"), "dev-1");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    // No pull: the stamp is the client's UTC time.
    EXPECT_EQ(key(CloudSyncService::lastSyncAtKey), "2026-06-15T05:00:00.000Z");

    server.script("/api/sync", ScriptedReply{200, kEmptyAnswer});
    // The first sync has just stored a stamp, so the null lastSyncAt can only come from the true
    // argument, which makes this sync a full one.
    done(service->syncNow(true));
    EXPECT_TRUE(lastBody().startsWith(R"({"lastSyncAt":null,"company":{"id":"biz-1",)"));
}

TEST_F(CloudSyncPushTest, WithoutACloudBusinessTheActiveAccountsIsSent) {
    seed("biz-1", "");
    seed("biz-2", "-b");
    sql("UPDATE companies SET name = 'My Business' WHERE id = 'biz-2'");
    session();
    // No cloud company id is stored here, so the choice falls to the active account, biz-2, and
    // not to biz-1, which was seeded first.
    store().values["kesto_active_account_id"] = "biz-2";
    server.script("/api/sync", ScriptedReply{200, kEmptyAnswer});
    done(service->syncNow());
    const QJsonObject body = QJsonDocument::fromJson(lastBody()).object();
    // The placeholder name sends no business record, but its rows still go.
    EXPECT_TRUE(body.value("company").isNull());
    const QJsonArray invoices = body.value("invoices").toArray();
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_EQ(invoices.at(0)["id"], "inv-1-b");
    EXPECT_EQ(body.value("invoiceLines").toArray().at(0)["id"], "line-1-b");

    // An empty device: no business and nineteen empty lists.
    sql("DELETE FROM companies");
    for (const char* t : {"accounts", "customers", "suppliers", "tax_rates", "bank_accounts", "products", "invoices",
                          "invoice_lines", "bills", "bill_lines", "payments", "expenses", "journal_entries",
                          "journal_lines", "bank_transactions", "stock_movements", "app_notifications"})
        sql(QString("DELETE FROM %1").arg(t));
    server.script("/api/sync", ScriptedReply{200, kEmptyAnswer});
    EXPECT_EQ(done(service->syncNow()).message,
              QString::fromUtf8("All data is up to date! Your shop data is safe on the cloud server. \u2601\uFE0F"));
    const QJsonObject empty = QJsonDocument::fromJson(lastBody()).object();
    // Lists without rows are still sent: nineteen of them plus lastSyncAt and company make 21
    // keys.
    EXPECT_EQ(empty.size(), 21);
    EXPECT_TRUE(empty.value("company").isNull());
}

TEST_F(CloudSyncPushTest, StatusesOfTheSyncAnswer) {
    const QString expired = "Cloud session expired or server was reset. Please tap Enable & Sync to reconnect.";
    const QString restarting = "Server is currently restarting or updating. Please wait 15-30 seconds and retry.";
    // The status outranks the body for 503 and 504: the 504 row carries success true and still
    // counts as a restart. In the other rows the body must be a JSON object before its message is
    // used, and without a message the text is built from the status. Only the 401 costs the
    // session; the other failures keep the token for the next try.
    const struct {
        const char* name;
        QList<ScriptedReply> replies;
        QString message;
        bool sessionRemains;
    } cases[] = {
        {"503 with a page", {{503, "<html>maintenance</html>", "text/html"}}, restarting, true},
        {"504", {{504, R"({"success":true})"}}, restarting, true},
        {"not JSON", {{200, "<html>hello</html>", "text/html"}}, "Server communication error (200). Please retry in a moment.", true},
        {"not an object", {{200, "[]"}}, "Server returned unexpected format (200).", true},
        {"refused without a message", {{500, R"({"success":false})"}}, "Sync failed (500)", true},
        {"refused with one", {{400, R"({"success":false,"message":"Bad company"})"}}, "Bad company", true},
        {"401 twice, no password to re-login with", {{401, R"({"success":false})"}}, expired, false},
    };
    for (const auto& c : cases) {
        session("tok-" + QString(c.name));
        for (const ScriptedReply& reply : c.replies) server.script("/api/sync", reply);
        const SyncResult r = done(service->syncNow());
        EXPECT_EQ(r, SyncResult::failure(c.message)) << c.name;
        EXPECT_EQ(key(CloudSyncService::accessTokenKey).has_value(), c.sessionRemains) << c.name;
    }

    // A server that never begins its answer: the request's deadline ends the sync.
    HttpClientSettings patient{3000, 1500};
    // The deadline is longer than the 1500 ms silence limit, yet the expected message names 2
    // seconds, so the deadline must be what ends a request whose answer never starts.
    patient.deadlineMs = 2000;
    // At 2^40 bytes per second, any share of the deadline that depends on size is far below a
    // millisecond for this small body, so the limit stays at 2 seconds.
    patient.deadlineBytesPerSecond = qint64(1) << 40;
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(patient));
    session("tok-silent");
    server.script("/api/sync", ScriptedReply::silence());
    EXPECT_EQ(done(service->syncNow()), SyncResult::failure("Sync failed: The server did not answer within 2 seconds."));
    EXPECT_TRUE(key(CloudSyncService::accessTokenKey).has_value());

    // No session and nothing to log in with: no request at all.
    store().values.remove(CloudSyncService::accessTokenKey);
    const qsizetype before = server.requests.size();
    EXPECT_EQ(done(service->syncNow()), SyncResult::failure("Please enable cloud sync with your email first."));
    EXPECT_EQ(server.requests.size(), before);
}

TEST_F(CloudSyncPushTest, AnExpiredTokenIsRenewedSilentlyOnce) {
    server.addAccount("owner@shop.pk", "pair-pw", QJsonObject{{"name", "Noor"}});
    // "stale" is not among the account's tokens, so the server refuses the first sync; the stored
    // address and password then log in, and the sync is sent once more.
    store().values[CloudSyncService::accessTokenKey] = "stale";
    store().values[CloudSyncService::userEmailKey] = "owner@shop.pk";
    store().values[CloudSyncService::desktopPasswordKey] = "pair-pw";
    const SyncResult r = done(service->syncNow());
    EXPECT_TRUE(r.success) << r.message.toStdString();
    const QStringList paths = [&] {
        QStringList p;
        for (const auto& req : server.requests) p << req.path;
        return p;
    }();
    EXPECT_EQ(paths, (QStringList{"/api/sync", "/api/auth/login", "/api/sync"}));
    EXPECT_EQ(server.requests.last().headers.value("authorization"), "Bearer " + key(CloudSyncService::accessTokenKey)->toUtf8());

    // Without a token at all, the stored credentials log in first.
    store().values.remove(CloudSyncService::accessTokenKey);
    server.requests.clear();
    EXPECT_TRUE(done(service->syncNow()).success);
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests.first().path, "/api/auth/login");
    // Every login forgets the last sync, so the sync after it is a full one.
    EXPECT_TRUE(server.requests.last().body.startsWith(R"({"lastSyncAt":null,)"));
}

// SQLite does not check the bytes of a blob cast to TEXT, so broken UTF-8 gets into the rows.
// 4E6F6F72FF is "Noor" and a stray FF, which gives one U+FFFD; 41E282 is "A" and two bytes of a
// three-byte sequence, which together give one; EDA080 gives three, one for each byte.
TEST_F(CloudSyncPushTest, TextsThatAreNotUtf8GoOutWithReplacementCharacters) {
    seed("biz-1", "");
    session();
    store().values[CloudSyncService::companyIdKey] = "biz-1";
    // As a restored backup can hold them: a stray byte, a cut-off sequence, an encoded surrogate.
    sql("UPDATE customers SET name = CAST(X'4E6F6F72FF' AS TEXT), address = CAST(X'41E282' AS TEXT), "
        "phone = CAST(X'EDA080' AS TEXT)");
    ASSERT_TRUE(done(service->syncNow()).success);
    const QJsonDocument body = QJsonDocument::fromJson(lastBody());
    ASSERT_TRUE(body.isObject());
    const QJsonObject customer = body.object().value("customers").toArray().at(0).toObject();
    EXPECT_EQ(customer.value("name").toString(), QString::fromUtf8("Noor\uFFFD"));
    EXPECT_EQ(customer.value("address").toString(), QString::fromUtf8("A\uFFFD"));
    EXPECT_EQ(customer.value("phone").toString(), QString::fromUtf8("\uFFFD\uFFFD\uFFFD"));
    // Everything else of the row went out as it is.
    EXPECT_EQ(customer.value("email").toString(), "bilal@x.pk");
}

TEST_F(CloudSyncPushTest, TheServerAnswersBeforeTheBooksAreRead) {
    seed("biz-1", "");
    session();
    // A server that is restarting: nothing is read, nothing posted.
    server.scriptProbe(ScriptedReply{503, "<html>maintenance</html>", "text/html"});
    EXPECT_EQ(done(service->syncNow()),
              SyncResult::failure("Server is currently restarting or updating. Please wait 15-30 seconds and retry."));
    EXPECT_TRUE(server.requestsTo("/api/sync").isEmpty());
    EXPECT_FALSE(ReadConnection::of(*db).isBeside());  // the books were never read

    // No server at all: the same.
    store().values[CloudSyncService::customBaseUrlKey] = "http://127.0.0.1:9/api";
    const SyncResult unreachable = done(service->syncNow());
    EXPECT_TRUE(unreachable.message.startsWith("Sync failed: ")) << unreachable.message.toStdString();
    EXPECT_FALSE(ReadConnection::of(*db).isBeside());

    // Any answer at all (this one's 404) lets the sync go on.
    store().values[CloudSyncService::customBaseUrlKey] = server.baseUrl();
    ASSERT_TRUE(done(service->syncNow()).success);
    // The 503 and this last answer are the two probes; the attempt in between went to another port
    // and never reached this server.
    EXPECT_EQ(server.probes.size(), 2);
    EXPECT_EQ(server.requestsTo("/api/sync").size(), 1);
}

TEST_F(CloudSyncPushTest, ThePushIsReadBesideTheScreensWork) {
    seed("biz-1", "");
    session();
    ASSERT_TRUE(done(service->syncNow()).success);  // the file is in WAL mode from here on
    ASSERT_TRUE(ReadConnection::of(*db).isBeside());

    // The main database thread is busy with something long; the push goes out all the same.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // This job holds the database thread until release is set, so a push that read its rows
    // through that thread could not be posted.
    QFuture<void> busy = db->run([released](Connection&) { released.wait(); });
    QFuture<SyncResult> sync = service->syncNow();
    // The first sync has already posted once, so the second post is the one awaited. The outcome
    // is only stored here and checked after the release, so that a timeout still lets the database
    // thread go on.
    const bool posted = testing::waitUntil([&] { return server.requestsTo("/api/sync").size() == 2; }, 10000);
    release.set_value();
    await(busy);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(done(sync).success);
    EXPECT_EQ(QJsonDocument::fromJson(lastBody()).object().value("invoices").toArray().size(), 1);
}

TEST_F(CloudSyncPushTest, StopEndsARunningSyncWithoutWaitingForTheNetwork) {
    // A silence timer far longer than the test: only stopping can end this sync.
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 120000}));
    session();
    server.script("/api/sync", ScriptedReply::silence());
    QFuture<SyncResult> sync = service->syncNow();
    // Stopping must meet a request already under way; stopping sooner would not show that a
    // pending one is ended.
    ASSERT_TRUE(testing::waitUntil([&] { return !server.requestsTo("/api/sync").isEmpty(); }, 10000));
    QElapsedTimer took;
    took.start();
    await(service->stop(), 5000);
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(done(sync), SyncResult::failure("Sync failed: The request was stopped."));
    // And none starts after it.
    EXPECT_EQ(done(service->syncNow()), SyncResult::failure("Sync is stopped."));
    EXPECT_EQ(server.requestsTo("/api/sync").size(), 1);
}

TEST_F(CloudSyncPushTest, SyncsDoNotOverlap) {
    session();
    // The 200 ms delay leaves room for an overlap: a second sync that did not wait would be
    // received before the first was answered, and the events below would begin with two "received"
    // entries.
    server.script("/api/sync", ScriptedReply::late(200, kEmptyAnswer, 200));
    QFuture<SyncResult> first = service->syncNow();
    QFuture<SyncResult> second = service->syncNow();
    EXPECT_TRUE(done(second).success);
    // Only the second future is awaited; the first must be finished by then because the syncs run
    // in the order of the calls.
    EXPECT_TRUE(first.isFinished());
    EXPECT_EQ(server.events,
              (QStringList{"received /api/sync", "answered /api/sync", "received /api/sync", "answered /api/sync"}));
}

}  // namespace
}  // namespace kesto
