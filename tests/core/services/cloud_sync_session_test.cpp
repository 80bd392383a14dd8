/*
 * Checks how a cloud session begins and ends: login, registration, logout, the base address, the
 * device id, and what may appear in the log. The tests call the service against a fake server and
 * compare the SyncResult, the keys left in the secure store and the request bodies received.
 * Server and network failures come back as failed results, whereas a secure store error is thrown
 * by getEmail, logout and syncNow. Stored keys carry over between calls within a test, so the
 * order of calls matters.
 */
#include "core/services/cloud_sync_provider.h"
#include "sync_fixture.h"
#include "unanswered_listener.h"

#include "core/state/cell.h"
#include "features/auth/data/log_capture.h"

namespace kesto {
namespace {

using testing::ScriptedReply;

class CloudSyncSessionTest : public testing::SyncFixture {};

RegisterRequest credentials(const QString& email, const QString& password) {
    RegisterRequest r;
    r.email = email;
    r.password = password;
    return r;
}

// All three must be absent after a refused login or registration, so that no half-written session
// remains.
const char* const kSessionKeys[] = {"kesto_cloud_access_token", "kesto_cloud_refresh_token", "kesto_cloud_user_email"};

TEST_F(CloudSyncSessionTest, LoginAnswersAndTheirMessages) {
    server.addAccount("owner@shop.pk", "right-pw", QJsonObject{{"name", "Noor Store"}});
    // Without a script the fake server answers by itself and checks the password. Success requires
    // the JSON value true, so the text "true" fails with the status in its message, and a numeric
    // message 42 is shown as "42". An answer that is not JSON, or a token that is the number 7,
    // becomes a "Connection error:" text instead.
    const struct {
        const char* name;
        std::optional<ScriptedReply> script;
        const char* password;
        bool omitToken;
        QString message;
    } cases[] = {
        {"refused with a message", std::nullopt, "wrong-pw", false, "Invalid email or password"},
        {"200 but not successful", ScriptedReply{200, R"({"success":false,"message":"Account locked"})"}, "right-pw",
         false, "Account locked"},
        {"message of another type", ScriptedReply{403, R"({"success":false,"message":42})"}, "right-pw", false, "42"},
        {"refused without a message", ScriptedReply{500, R"({"success":false})"}, "right-pw", false,
         "Login failed (500)"},
        {"success given as a text", ScriptedReply{200, R"({"success":"true","data":{"accessToken":"t"}})"}, "right-pw",
         false, "Login failed (200)"},
        {"proxy page", ScriptedReply{502, "<html><body>Bad Gateway</body></html>", "text/html"}, "right-pw", false,
         "Connection error: The server's answer is not JSON."},
        {"token of the wrong type", ScriptedReply{200, R"({"success":true,"data":{"accessToken":7}})"}, "right-pw",
         false, "Connection error: \"accessToken\" in the server's answer is not a text"},
        {"success without a token", std::nullopt, "right-pw", true, "Login failed (200)"},
    };
    for (const auto& c : cases) {
        if (c.script) server.script("/api/auth/login", *c.script);
        server.omitToken = c.omitToken;
        const SyncResult r = done(service->login("owner@shop.pk", c.password));
        EXPECT_FALSE(r.success) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        for (const char* k : kSessionKeys) EXPECT_FALSE(key(k)) << c.name << ": " << k;
    }
    server.omitToken = false;

    // The successful login has to come after the failures, since the tokens it stores would break
    // their check for empty keys.
    const SyncResult ok = done(service->login("owner@shop.pk", "right-pw"));
    EXPECT_EQ(ok, SyncResult::ok("Logged in successfully!"));
    EXPECT_TRUE(await(service->isLoggedIn()));
    EXPECT_EQ(key("kesto_cloud_user_email"), "owner@shop.pk");
    EXPECT_TRUE(server.account("owner@shop.pk")->tokens.contains(*key("kesto_cloud_access_token")));

    // What went over the wire, in the contract's key order.
    const testing::ReceivedRequest login = server.requestsTo("/api/auth/login").last();
    EXPECT_EQ(login.headers.value("content-type"), "application/json");
    // The id is not fixed by this test, so it is read back from the store and put into the
    // expected body.
    const QString device = *key("kesto_device_id");
    EXPECT_EQ(login.body, QString(R"({"email":"owner@shop.pk","password":"right-pw","deviceId":"%1","deviceName":"macOS Computer"})")
                              .arg(device)
                              .toUtf8());
}

TEST_F(CloudSyncSessionTest, ConnectionFailuresAreResultsNotExceptions) {
    testing::UnansweredListener silent;
    // The first number is the connect limit that returns in the expected message; a short one
    // keeps the test quick, since the silent address is tried twice.
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{250, 1000}));
    const struct {
        QString baseUrl;
        QString message;
    } cases[] = {
        {QString("http://127.0.0.1:%1/api").arg(silent.port()), "Connection error: Could not connect to the server within 250 ms."},
        {"http://sync.example.com/api",
         "Connection error: The sync address must use https (plain http is allowed only to this computer)."},
    };
    for (const auto& c : cases) {
        store().values[CloudSyncService::customBaseUrlKey] = c.baseUrl;
        EXPECT_EQ(done(service->login("a@b.c", "pw")).message, c.message);
        EXPECT_EQ(done(service->registerAccount(credentials("a@b.c", "pw"))).message, c.message);
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(CloudSyncSessionTest, RegistrationAnswersAndTheirMessages) {
    server.addAccount("taken@shop.pk", "pw", {});
    const QString taken =
        "This email is already registered on the server. Please enter the correct password to connect.";
    // For 409 the status alone decides: the page is not JSON, yet the user gets the advice about
    // the existing account and not a parse error. Without a message or a token the text falls back
    // to the status, as in "Registration failed (500)".
    const struct {
        const char* name;
        std::optional<ScriptedReply> script;
        const char* email;
        QString message;
    } cases[] = {
        {"taken", std::nullopt, "taken@shop.pk", taken},
        {"409 with a page, not JSON", ScriptedReply{409, "<html>conflict</html>", "text/html"}, "new@shop.pk", taken},
        {"refused with a message", ScriptedReply{400, R"({"success":false,"message":"Weak password"})"}, "new@shop.pk",
         "Weak password"},
        {"refused without one", ScriptedReply{500, R"({"success":false})"}, "new@shop.pk", "Registration failed (500)"},
        {"success without a token", ScriptedReply{200, R"({"success":true,"data":{}})"}, "new@shop.pk",
         "Registration failed (200)"},
    };
    for (const auto& c : cases) {
        if (c.script) server.script("/api/auth/register", *c.script);
        const SyncResult r = done(service->registerAccount(credentials(c.email, "pw")));
        EXPECT_EQ(r, SyncResult::failure(c.message)) << c.name;
        for (const char* k : kSessionKeys) EXPECT_FALSE(key(k)) << c.name << ": " << k;
    }

    // Designated initializers must follow the order in which RegisterRequest declares its members.
    // The body expected below has its own order, starting with businessName and ending with
    // password.
    const SyncResult r = done(service->registerAccount({.baseCurrency = "PKR",
                                                        .businessName = "Noor Store",
                                                        .businessType = "Retail Shop",
                                                        .country = "Pakistan",
                                                        .email = "new@shop.pk",
                                                        .ownerName = "Ayesha",
                                                        .password = "pw"}));
    EXPECT_EQ(r, SyncResult::ok("Account registered and connected to cloud!"));
    EXPECT_EQ(server.requestsTo("/api/auth/register").last().body,
              R"({"businessName":"Noor Store","ownerName":"Ayesha","businessType":"Retail Shop","country":"Pakistan","baseCurrency":"PKR","email":"new@shop.pk","password":"pw"})");
    // The server's business is now the local one.
    const QString companyId = server.account("new@shop.pk")->companyId;
    // Both keys must name the same company: the first ties the sync to the server's business, the
    // second makes it the active one locally.
    EXPECT_EQ(key("kesto_cloud_company_id"), companyId);
    EXPECT_EQ(key("kesto_active_account_id"), companyId);
    EXPECT_EQ(one("SELECT name, owner_name, country, base_currency, email FROM companies WHERE id = ?",
                  {SqlValue::text(companyId)}),
              "Noor Store|Ayesha|Pakistan|PKR|new@shop.pk");
}

TEST_F(CloudSyncSessionTest, BaseAddressDeviceIdAndLogout) {
    // A custom address made of spaces counts as none, and a real one is trimmed before use.
    store().values[CloudSyncService::customBaseUrlKey] = "   ";
    EXPECT_EQ(await(service->getBaseUrl()), CloudSyncService::defaultBaseUrl());
    EXPECT_TRUE(CloudSyncService::defaultBaseUrl().endsWith("/api"));
    store().values[CloudSyncService::customBaseUrlKey] = "  " + server.baseUrl() + " ";
    EXPECT_EQ(await(service->getBaseUrl()), server.baseUrl());

    // An empty stored id is treated like a missing one: a new id is made from the clock's
    // milliseconds since the epoch and stored.
    store().values[CloudSyncService::deviceIdKey] = "";
    const QString device = await(service->getOrCreateDeviceId());
    EXPECT_EQ(device, "dev-" + QString::number(fakes.clock->current.toMSecsSinceEpoch()));
    EXPECT_EQ(key(CloudSyncService::deviceIdKey), device);

    signIn("owner@shop.pk");
    store().values[CloudSyncService::desktopPasswordKey] = "pair-pw";
    await(service->logout());
    // A second logout finds no session left and must still succeed.
    await(service->logout());
    for (const QString& k : {CloudSyncService::accessTokenKey, CloudSyncService::refreshTokenKey,
                             CloudSyncService::companyIdKey, CloudSyncService::lastSyncAtKey,
                             CloudSyncService::userEmailKey, CloudSyncService::desktopPasswordKey})
        EXPECT_FALSE(key(k)) << k.toStdString();
    // The device id is not part of the session, so it survives the logout, as does the choice of
    // the active account.
    EXPECT_EQ(key(CloudSyncService::deviceIdKey), device);
    EXPECT_TRUE(key("kesto_active_account_id"));

    CellContainer cells({databaseProvider.overrideWithValue(db),
                         notificationServiceProvider.overrideWithValue(notifications.get())});
    const AsyncValue<QVariantMap> status = [&] {
        // Reading starts the provider, whose value arrives later, so it is read again until it is
        // no longer loading.
        testing::waitUntil([&] { return !cells.read(cloudSyncStatusProvider).isLoading(); });
        return cells.read(cloudSyncStatusProvider);
    }();
    ASSERT_TRUE(status.hasValue());
    EXPECT_EQ(status.value(), (QVariantMap{{"isLoggedIn", false}, {"baseUrl", server.baseUrl()}}));
}

TEST_F(CloudSyncSessionTest, ABrokenSecureStoreReachesTheCaller) {
    store().failWith = SecureStoreError(7, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    // These three let the exception pass through the future, so their callers must be ready to
    // catch it. Login instead turns it into a failed result, with the exception's text after
    // "Connection error: ".
    EXPECT_THROW(await(service->getEmail()), SecureStoreError);
    EXPECT_THROW(await(service->logout()), SecureStoreError);
    EXPECT_THROW(await(service->syncNow()), SecureStoreError);
    // Login reports it as its own failure.
    EXPECT_EQ(done(service->login("a@b.c", "pw")).message,
              "Connection error: Cannot autolaunch D-Bus without X11 $DISPLAY");
}

TEST_F(CloudSyncSessionTest, NoPasswordTokenOrAnswerReachesTheLog) {
    testing::LogCapture log;
    server.addAccount("owner@shop.pk", "Pa55-unique-word", QJsonObject{{"name", "Noor"}});
    done(service->login("owner@shop.pk", "wrong-Pa55-word"));
    ASSERT_TRUE(done(service->login("owner@shop.pk", "Pa55-unique-word")).success);
    // The sync below logs in again and replaces the stored token, so the first one is kept aside
    // to search the log for both.
    const QString firstToken = *key(CloudSyncService::accessTokenKey);
    store().values[CloudSyncService::desktopPasswordKey] = "Pa55-unique-word";
    // Replies are used in order: the first sync request gets the 401, the stored password logs in
    // again, and the repeated request gets the 500.
    server.script("/api/sync", ScriptedReply{401, R"({"success":false})"});
    server.script("/api/sync", ScriptedReply{500, R"({"success":false,"message":"answer-only-text"})"});
    EXPECT_EQ(done(service->syncNow()).message, "answer-only-text");
    server.script("/api/auth/register", ScriptedReply{400, R"({"success":false,"message":"answer-only-text"})"});
    done(service->registerAccount(credentials("x@shop.pk", "Pa55-register-word")));

    // These two checks show that the log was really captured; without them the search below would
    // also pass on an empty log.
    EXPECT_TRUE(log.contains("[CloudSync] Sync response status: 401"));
    EXPECT_TRUE(log.contains("[CloudSync] Retried sync status: 500"));
    // "Pa55" is part of each password used here, the wrong and the registered one too, so one
    // search word covers them all.
    const QString secrets[] = {"Pa55", firstToken, *key(CloudSyncService::accessTokenKey),
                               *key(CloudSyncService::refreshTokenKey), "answer-only-text"};
    for (const QString& line : testing::LogCapture::lines())
        for (const QString& secret : secrets) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(CloudSyncSessionTest, NoEmailAddressReachesTheLogAtAutoLoginOrPairing) {
    testing::LogCapture log;
    sql("INSERT INTO companies (id, name, created_at) VALUES ('shop', 'Noor Store', '2024-01-01T08:00:00.000')");
    const auto& t = db->companies();
    // The table is captured by reference, which holds because the job is awaited in the same
    // statement. The result can be dereferenced since the row was inserted just above.
    const Company shop = *await(db->run([&t](Connection& c) { return Select(t).first(c); }));
    const SyncResult paired = done(service->connectProMobile(shop, "pairing.owner@shop.pk", "pw-1"));
    ASSERT_TRUE(paired.success) << paired.message.toStdString();

    // Session gone, address and password kept: the next sync signs in again by itself.
    store().values.remove(CloudSyncService::accessTokenKey);
    // The automatic login gets an address other than the paired one, but both share the parts
    // searched for below.
    server.addAccount("auto.owner@shop.pk", "pw-2", QJsonObject{{"name", "Noor Store"}});
    store().values[CloudSyncService::userEmailKey] = "auto.owner@shop.pk";
    store().values[CloudSyncService::desktopPasswordKey] = "pw-2";
    ASSERT_TRUE(done(service->syncNow()).success);

    EXPECT_TRUE(log.contains("[CloudSync] No access token found. Auto logging in"));
    EXPECT_TRUE(log.contains("[CloudSync] connectProMobile"));
    for (const QString& line : testing::LogCapture::lines()) {
        // The domain and the end of the name are looked for separately, so an address that was cut
        // or masked on one side of the @ is still found.
        EXPECT_FALSE(line.contains("@shop.pk")) << line.toStdString();
        EXPECT_FALSE(line.contains("owner@")) << line.toStdString();
    }
}

}  // namespace
}  // namespace kesto
