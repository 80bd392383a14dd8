/*
 * Checks what happens to a business's local rows when a login, a pairing or a pull gives it an id
 * from the server. A test fills the fixture's database and key store, prepares an account or a
 * scripted reply on the fixture's server, drives the sync service and then compares plain rows and
 * stored keys. Businesses must be seeded and saved before the login, because the saved list in the
 * key store decides which local ones are folded into the server's id and which stay apart.
 */
#include "features/auth/data/account_service.h"
#include "sync_fixture.h"
#include "sync_seed.h"

namespace kesto {
namespace {

class CompanyRekeyingTest : public testing::SyncFixture {
protected:
    // The tag ends the ids of the seeded rows, as in "inv-1-a" for "-a", so two businesses can
    // share the same tables without their keys clashing. One business alone can do with an empty
    // tag.
    void seed(const QString& company, const QString& tag) {
        for (const QString& s : testing::seedStatements(company, tag)) sql(s);
    }
    void save(const QString& id) {
        await(AccountService(store()).addAccount(profile(id)));
    }
    // Flattens each entry to "companyId=displayName" and sorts the result, so a comparison shows
    // both a changed id and a changed name and does not depend on the stored order.
    QStringList saved() {
        QStringList out;
        for (const AccountProfile& p : await(AccountService(store()).getSavedAccounts())) out << p.companyId + "=" + p.displayName;
        out.sort();
        return out;
    }
    // One entry per distinct owner, in sorted order, however many rows the table has, so an id
    // left behind by the move shows up as an extra entry. The table name is spliced into the text
    // because SQL cannot bind an identifier; pass only fixed names.
    QStringList ownersOf(const char* table) {
        return rows(QString("SELECT DISTINCT company_id FROM %1 ORDER BY 1").arg(table));
    }
};

// Tables whose company_id has to follow the business. A table added here also needs a seeded row
// for each business, since the check expects both owners in every one of them.
const char* const kOwnedTables[] = {"accounts", "customers", "suppliers", "products", "invoices", "bills", "payments",
                                    "expenses", "journal_entries", "users", "tax_rates", "bank_accounts",
                                    "app_notifications"};

TEST_F(CompanyRekeyingTest, ALoginFoldsUnclaimedBusinessesAndKeepsSavedOnesApart) {
    seed("unclaimed", "-u");
    seed("kept", "-k");
    save("kept");
    server.addAccount("owner@shop.pk", "pw",
                      QJsonObject{{"name", "Noor Cloud"}, {"ownerName", "Ayesha"}, {"phone", "+92 1"}}, "server-1");
    // A sync time from before the login, planted so the check below can tell a key that was
    // cleared from one that was never set.
    store().values[CloudSyncService::lastSyncAtKey] = "2024-01-01T00:00:00.000Z";
    ASSERT_TRUE(done(service->login("owner@shop.pk", "pw")).success);

    for (const char* t : kOwnedTables) EXPECT_EQ(ownersOf(t), (QStringList{"kept", "server-1"})) << t;
    EXPECT_EQ(rows("SELECT id, name, owner_name, phone, email FROM companies ORDER BY id"),
              (QStringList{"kept|Noor Store-k|Ayesha|+92 300 1|noor@shop.pk", "server-1|Noor Cloud|Ayesha|+92 1|owner@shop.pk"}));
    // The saved business keeps its own entry; nothing else was saved to point anywhere.
    EXPECT_EQ(saved(), QStringList{"kept=kept"});
    EXPECT_EQ(key("kesto_active_account_id"), "server-1");
    EXPECT_EQ(key(CloudSyncService::companyIdKey), "server-1");
    EXPECT_FALSE(key(CloudSyncService::lastSyncAtKey));

    // Logging in again rewrites the server's row but never its creation time.
    const QString created = one("SELECT created_at FROM companies WHERE id = 'server-1'");
    // Three days pass so that a creation time rewritten from the clock would differ from the first
    // one; with the clock standing still the comparison could not show it.
    fakes.clock->current = fakes.clock->current.addDays(3);
    ASSERT_TRUE(done(service->login("owner@shop.pk", "pw")).success);
    EXPECT_EQ(one("SELECT created_at FROM companies WHERE id = 'server-1'"), created);
}

TEST_F(CompanyRekeyingTest, TheServersRecordWinsWhereItSpeaksAndTheProfileStaysWhereItDoesNot) {
    sql("INSERT INTO companies (id, name, owner_name, phone, address, tax_number, logo_path, industry, location, "
        "fiscal_year_start, invoice_prefix, bill_prefix, invoice_footer_note, created_at) VALUES ('local', 'Corner', "
        "'Noor', '+92 300 7', '12 Mall Road', 'NTN-9', '/logo.png', 'Grocery', 'Lahore', 7, 'CS', 'PB', 'Thanks', "
        "'2024-03-01T09:00:00.000')");
    // The record names the business and its owner, nothing else of the profile.
    server.addAccount("owner@shop.pk", "pw", QJsonObject{{"name", "Corner Cloud"}, {"ownerName", "Ayesha"}}, "server-1");
    const QString profile = "SELECT id, name, owner_name, phone, address, tax_number, logo_path, industry, location, "
                            "fiscal_year_start, invoice_prefix, bill_prefix, invoice_footer_note, created_at FROM companies";
    // The eleven columns from phone to created_at, which no record in this test mentions. The
    // leading bar joins them to the id, name and owner, which are the only parts that may change.
    const QString kept = "|+92 300 7|12 Mall Road|NTN-9|/logo.png|Grocery|Lahore|7|CS|PB|Thanks|2024-03-01T09:00:00.000";
    ASSERT_TRUE(done(service->login("owner@shop.pk", "pw")).success);
    EXPECT_EQ(rows(profile), QStringList{"server-1|Corner Cloud|Ayesha" + kept});
    // Signing in again, and a pull whose record says as little, keep it too.
    ASSERT_TRUE(done(service->login("owner@shop.pk", "pw")).success);
    EXPECT_EQ(rows(profile), QStringList{"server-1|Corner Cloud|Ayesha" + kept});
    // A pull naming yet another id moves the business there with its profile.
    server.script("/api/sync", testing::ScriptedReply{200, json(QJsonObject{
                                                               {"success", true},
                                                               {"data", QJsonObject{{"pull", QJsonObject{{"company", QJsonObject{
                                                                                                      {"id", "server-2"},
                                                                                                      {"name", "Corner Cloud"}}}}}}}})});
    ASSERT_TRUE(done(service->syncNow()).success);
    // The pull's record has no owner name either, so "Ayesha" has to survive from the login while
    // the id moves from "server-1" to "server-2".
    EXPECT_EQ(rows(profile), QStringList{"server-2|Corner Cloud|Ayesha" + kept});
}

// With the list unreadable there is no telling whether "local" is a saved business, so it keeps
// its id and its rows, and the server's company gets a row of its own beside it.
TEST_F(CompanyRekeyingTest, AnUnreadableSavedListFoldsNothing) {
    seed("local", "");
    store().values[AccountService::savedAccountsKey] = "{not json";
    server.addAccount("owner@shop.pk", "pw", QJsonObject{{"name", "Noor Cloud"}}, "server-1");
    ASSERT_TRUE(done(service->login("owner@shop.pk", "pw")).success);
    EXPECT_EQ(ownersOf("invoices"), QStringList{"local"});
    EXPECT_EQ(rows("SELECT id FROM companies ORDER BY id"), (QStringList{"local", "server-1"}));
    // The unreadable text must stay as it was; replacing it with an empty list would lose whatever
    // could still be recovered from it.
    EXPECT_EQ(key(AccountService::savedAccountsKey), "{not json");

    // A record without a company id changes nothing at all.
    server.account("owner@shop.pk")->companyId = "";
    // A marker: a login that took the record would clear this key, as the first test shows, so
    // finding it unchanged proves the record was ignored.
    store().values[CloudSyncService::lastSyncAtKey] = "kept";
    ASSERT_TRUE(done(service->login("owner@shop.pk", "pw")).success);
    EXPECT_EQ(key(CloudSyncService::lastSyncAtKey), "kept");
}

TEST_F(CompanyRekeyingTest, TwoBusinessesOnOneDeviceStayApartAfterBothSync) {
    seed("shop-a", "-a");
    seed("shop-b", "-b");
    save("shop-a");
    save("shop-b");
    // Reads the row afresh at each call. The id must still be in the table, so each business is
    // looked up before its own pairing, which replaces the local id with the server's.
    const auto company = [&](const QString& id) {
        const auto& t = db->companies();
        return *await(db->run([&t, id](Connection& c) { return Select(t).where(t.id().equals(id)).first(c); }));
    };

    // Each business is paired with its own cloud account in turn; pairing hands it over.
    const SyncResult a = done(service->connectProMobile(company("shop-a"), "a@shop.pk", "pw-a"));
    ASSERT_TRUE(a.success) << a.message.toStdString();
    const QString serverA = server.account("a@shop.pk")->companyId;
    const SyncResult b = done(service->connectProMobile(company("shop-b"), "b@shop.pk", "pw-b"));
    ASSERT_TRUE(b.success) << b.message.toStdString();
    const QString serverB = server.account("b@shop.pk")->companyId;
    EXPECT_EQ(done(service->syncNow()).success, true);

    auto serverIds = [&](const QString& email, const QString& list) {
        QStringList ids = server.account(email)->rows.value(list).keys();
        return ids;
    };
    // Each account holds only the rows with its own tag, so neither pairing nor the later sync
    // sent one business's rows to the other's account.
    EXPECT_EQ(serverIds("a@shop.pk", "invoices"), QStringList{"inv-1-a"});
    EXPECT_EQ(serverIds("a@shop.pk", "invoiceLines"), QStringList{"line-1-a"});
    EXPECT_EQ(serverIds("b@shop.pk", "invoices"), QStringList{"inv-1-b"});
    EXPECT_EQ(serverIds("b@shop.pk", "bankTransactions"), QStringList{"btx-1-b"});
    EXPECT_EQ(rows("SELECT id, company_id FROM invoices ORDER BY id"),
              (QStringList{"inv-1-a|" + serverA, "inv-1-b|" + serverB}));
    // Ordered by name because the order of the server's ids is not known beforehand, while the
    // seeded names end in the tag and so sort a before b.
    EXPECT_EQ(rows("SELECT id FROM companies ORDER BY name"), (QStringList{serverA, serverB}));
    QStringList ids = saved();
    EXPECT_EQ(ids.size(), 2);
    EXPECT_TRUE(ids.join(',').contains(serverA) && ids.join(',').contains(serverB)) << ids.join(',').toStdString();
    // There is one password key for the device, and the later pairing's value is the one that
    // stays.
    EXPECT_EQ(key(CloudSyncService::desktopPasswordKey), "pw-b");
}

TEST_F(CompanyRekeyingTest, PairingRegistersWithTheBusinessDetailsWhenLoginFails) {
    // Blanks, NULL and empty strings stand for the different ways a detail can be missing; each
    // has to come out as a default in the registration body below.
    sql("INSERT INTO companies (id, name, owner_name, business_type, country, base_currency, created_at) "
        "VALUES ('solo', '   ', NULL, '  ', '', '', '2024-01-01')");
    const auto& t = db->companies();
    const Company solo = *await(db->run([&t](Connection& c) { return Select(t).first(c); }));
    const SyncResult r = done(service->connectProMobile(solo, "new@shop.pk", "pw"));
    ASSERT_TRUE(r.success) << r.message.toStdString();
    EXPECT_EQ(server.requestsTo("/api/auth/register").last().body,
              R"({"businessName":"My Business","ownerName":"Business Owner","businessType":"Retail Shop","country":"Pakistan","baseCurrency":"PKR","email":"new@shop.pk","password":"pw"})");

    // Both refused: the registration's message, and nothing stored.
    server.script("/api/auth/register", {400, R"({"success":false,"message":"Registrations are closed"})"});
    // Logging out first drops the password of the successful pairing, so the last check speaks
    // only of the refused one.
    await(service->logout());
    EXPECT_EQ(done(service->connectProMobile(solo, "other@shop.pk", "pw")), SyncResult::failure("Registrations are closed"));
    EXPECT_FALSE(key(CloudSyncService::desktopPasswordKey));
}

}  // namespace
}  // namespace kesto
