/*
 * Checks which company currentCompanyProvider settles on for a given saved active id and set of
 * company rows, and what that choice writes back to the secure store. The helpers fill the
 * database and the store first; settled() then subscribes, which sets the provider working, and
 * returns its state once loading and any activation are over. The fake clock moves an hour after
 * each saved account, so a stamp written later differs from the one kept in saved.
 */
#include "features/auth/data/current_company.h"

#include "core/state/app_providers.h"
#include "features/auth/data/account_providers.h"
#include "core/database/app_database.h"
#include "cells_test.h"
#include "wait.h"

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class CurrentCompanyTest : public testing::CellsTest {
protected:
    void addCompanies(std::initializer_list<const char*> ids) {
        // The ids are copied into a QStringList that the job owns, so the job does not depend on
        // the caller's temporary array.
        auto db = cells->read(databaseProvider);
        await(db->run([db, ids = QStringList(ids.begin(), ids.end())](Connection& c) {
            for (const auto& id : ids)
                c.insert(db->companies(), CompaniesCompanion::insert({.id = id, .name = "Shop " + id, .createdAt = "2026-01-01T09:00:00"}));
        }));
    }
    void saveAccount(const QString& companyId) {
        AccountProfile p;
        p.companyId = companyId;
        p.userId = "u-" + companyId;
        p.email = companyId + "@shop.test";
        // A failed ASSERT leaves just this helper: saved and the clock then stay as they were and
        // the test goes on.
        ASSERT_TRUE(await(AccountService(*fakes.secureStore).addAccount(p)));
        saved = lastUsed(companyId);
        fakes.clock->current = fakes.clock->current.addSecs(3600);  // a later refresh shows
    }
    qint64 lastUsed(const QString& companyId) {
        for (const auto& p : await(AccountService(*fakes.secureStore).getSavedAccounts()))
            if (p.companyId == companyId) return p.lastUsedTimestamp;
        // No real stamp is negative, so -1 tells a missing account from one never used.
        return -1;
    }
    // Listens like a screen does, and waits for the first company list.
    AsyncValue<std::optional<Company>> settled() {
        // The subscription is a member, so it outlives this call and a second call does not listen
        // twice.
        if (!sub.active()) sub = cells->listen(currentCompanyProvider, nullptr, [](const auto&) {});
        EXPECT_TRUE(waitUntil([&] { return !cells->read(currentCompanyProvider).isLoading(); }));
        testing::settle(30);  // the deferred activation, if any, and what it rebuilds
        // The activation may send the provider back to loading, hence the second wait before
        // reading.
        EXPECT_TRUE(waitUntil([&] { return !cells->read(currentCompanyProvider).isLoading(); }));
        return cells->read(currentCompanyProvider);
    }
    qint64 saved = 0;
    QString storedActive() { return fakes.secureStore->values.value(AccountService::activeAccountIdKey); }

    CellSubscription sub;
};

TEST_F(CurrentCompanyTest, NoCompaniesGivesNoneAndWritesNothing) {
    auto v = settled();
    // hasValue() says that the list was read; the optional inside it is what says there is no
    // company.
    ASSERT_TRUE(v.hasValue());
    EXPECT_FALSE(v.value().has_value());
    EXPECT_FALSE(fakes.secureStore->values.contains(AccountService::activeAccountIdKey));
}

TEST_F(CurrentCompanyTest, WithoutAMatchingActiveIdTheFirstRowBecomesCurrentAndActive) {
    for (const char* stored : {"", "deleted-company"}) {
        SCOPED_TRACE(stored);
        // The framework runs these two only around the whole test. Calling them here gives the
        // second pass a new store and database, and leaves the last SetUp for the framework to
        // undo.
        TearDown();
        SetUp();
        saveAccount("c1");
        saveAccount("c2");
        fakes.secureStore->values.remove(AccountService::activeAccountIdKey);  // saving made c2 active
        // An empty entry inserts nothing, so the key stays absent; the other pass stores an id
        // that no row has.
        if (*stored) fakes.secureStore->values.insert(AccountService::activeAccountIdKey, stored);
        addCompanies({"c1", "c2"});
        auto v = settled();
        ASSERT_TRUE(v.hasValue() && v.value().has_value());
        EXPECT_EQ(v.value()->id(), "c1");
        EXPECT_TRUE(waitUntil([&] { return storedActive() == "c1"; }));
        EXPECT_EQ(cells->read(activeCompanyIdProvider).id, std::optional<QString>("c1"));
        const qint64 c2 = saved;  // the one saved last
        // c1 was saved an hour before c2, so its stamp can pass c2's only if the activation writes
        // a new one.
        EXPECT_TRUE(waitUntil([&] { return lastUsed("c1") > c2; }));
        EXPECT_EQ(lastUsed("c2"), c2);
    }
}

TEST_F(CurrentCompanyTest, AMatchingActiveIdIsKeptEvenWhileItIsStillLoading) {
    // Both companies get rows but c2 is the second, so falling back to the first row too early
    // would show as c1.
    saveAccount("c2");
    fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "c2");
    fakes.secureStore->deferred = true;  // the keychain answers later, as the real one does
    addCompanies({"c1", "c2"});
    auto v = settled();
    ASSERT_TRUE(v.hasValue() && v.value().has_value());
    EXPECT_EQ(v.value()->id(), "c2");
    // Leaves time for a late, wrong activation to reach the store before it is checked.
    testing::settle(50);
    EXPECT_EQ(storedActive(), "c2");
    fakes.secureStore->deferred = false;
    EXPECT_EQ(lastUsed("c2"), saved);  // nothing was written

    // The company list follows writes: deleting the active row falls back to the first one.
    auto db = cells->read(databaseProvider);
    await(db->run([db](Connection& c) { c.deleteWhere(db->companies(), db->companies().id().equals(QStringLiteral("c2"))); }));
    EXPECT_TRUE(waitUntil([&] {
        // The optional is tested before id() is called, because the list may pass through a state
        // without a company.
        auto now = cells->read(currentCompanyProvider);
        return now.hasValue() && now.value() && now.value()->id() == "c1";
    }));
    EXPECT_TRUE(waitUntil([&] { return storedActive() == "c1"; }));
}

}  // namespace
}  // namespace kesto
