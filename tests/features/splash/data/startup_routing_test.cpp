/*
 * Drives checkRouting, which decides where a start leads, against a fake secure store, a test
 * database and a notification service, and checks what it leaves behind. A test fills the store
 * and the database, then calls route(), which hands in callbacks that record the navigation and
 * count the syncs. Afterwards it compares the recorded location with the saved accounts, the
 * active company or the access gate, as the test needs. Whatever the routing should find must be
 * in place before route() is called.
 */
#include "features/splash/data/startup_routing.h"

#include "cells_test.h"
#include "core/services/notification_service.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/data/pin_lock_service.h"

#include <QPromise>

using namespace kesto;
using namespace kesto::testing;

namespace {

// The arguments of the nav.go call. When the location is the lock, extra carries the page to open
// behind it, as in /unlock with /dashboard.
struct Routed {
    QString location;
    QVariant extra;
};

class StartupRoutingTest : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        notifications.initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(&notifications)});
    }
    // Every row gets the same createdAt, so the date cannot tell c1 from c2 where a case expects
    // the first company. An empty list inserts nothing.
    void addCompanies(const QStringList& ids) {
        auto db = cells->read(databaseProvider);
        await(db->run([db, ids](Connection& c) {
            for (const QString& id : ids)
                c.insert(db->companies(), CompaniesCompanion::insert({.id = id, .name = "Shop " + id, .createdAt = "2026-01-01T09:00:00"}));
        }));
    }
    // Runs the routing to its end; the background sync it starts never answers.
    std::optional<Routed> route(bool stayMounted = true) {
        // Stays empty when nav.go is never called, which is how a caller sees that the routing
        // went nowhere.
        std::optional<Routed> routed;
        bool done = false;
        StartupNavigation nav;
        nav.delayMs = 20;
        nav.mounted = [stayMounted] { return stayMounted; };
        nav.go = [&routed](const QString& location, const QVariant& extra) { routed = Routed{location, extra}; };
        // The future handed out never finishes, so a routing that waited for the sync would never
        // set done and the wait below would fail.
        nav.backgroundSync = [this] {
            ++syncs;
            return pendingSync.future();
        };
        // The lambda must capture nothing: the lambda object is destroyed at the end of this
        // statement, while the coroutine may still be suspended. Its parameters live in the
        // coroutine's own frame instead.
        [](CellContainer& cells, StartupNavigation nav, bool& done) -> QCoro::Task<> {
            co_await checkRouting(cells, std::move(nav));
            done = true;
        }(*cells, nav, done);
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return routed;
    }
    QStringList savedIds() {
        QStringList ids;
        for (const AccountProfile& p : await(cells->read(accountServiceProvider)->getSavedAccounts())) ids << p.companyId;
        return ids;
    }

    NotificationService notifications;
    QPromise<SyncResult> pendingSync;
    int syncs = 0;
};

TEST_F(StartupRoutingTest, RoutesByTokenCompanyActiveIdPinAndPayload) {
    const struct Case {
        const char* name;
        // nullopt means the key is not stored at all, while an empty string is stored as an empty
        // value. The two differ for the PIN: absent opens the dashboard, empty still locks.
        std::optional<QString> token;
        QStringList companies;
        std::optional<QString> activeId;
        std::optional<QString> pin;
        std::optional<QString> payload;
        QString location;
        QVariant extra;
        QString activeCell;     // state of activeCompanyIdProvider afterwards ("" = untouched)
        QStringList saved;      // saved accounts afterwards
        int syncs;
    } cases[] = {
        // A business of this computer opens without a session, and nothing syncs.
        {"no token", std::nullopt, {"c1"}, std::nullopt, std::nullopt, std::nullopt, "/dashboard", {}, "c1", {"c1"}, 0},
        {"empty token", QString(), {"c1"}, std::nullopt, std::nullopt, std::nullopt, "/dashboard", {}, "c1", {"c1"}, 0},
        {"no token, PIN set", std::nullopt, {"c1"}, "c1", "1234", std::nullopt, "/unlock", QVariant(QStringLiteral("/dashboard")), "c1", {"c1"}, 0},
        {"no companies, no token", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, "/desktop-login", {}, "", {}, 0},
        {"no companies", "tok", {}, std::nullopt, std::nullopt, std::nullopt, "/desktop-login", {}, "", {}, 0},
        {"first company becomes active", "tok", {"c1", "c2"}, std::nullopt, std::nullopt, std::nullopt, "/dashboard", {}, "c1", {"c1"}, 1},
        {"stored active company", "tok", {"c1", "c2"}, "c2", std::nullopt, std::nullopt, "/dashboard", {}, "c2", {"c2"}, 1},
        {"stale active id", "tok", {"c1", "c2"}, "gone", std::nullopt, std::nullopt, "/dashboard", {}, "gone", {"c1"}, 1},
        {"PIN set", "tok", {"c1"}, "c1", "1234", std::nullopt, "/unlock", QVariant(QStringLiteral("/dashboard")), "c1", {"c1"}, 1},
        {"empty PIN still locks", "tok", {"c1"}, "c1", QString(), std::nullopt, "/unlock", QVariant(QStringLiteral("/dashboard")), "c1", {"c1"}, 1},
        {"payload", "tok", {"c1"}, "c1", std::nullopt, "/notifications", "/notifications", {}, "c1", {"c1"}, 1},
        {"payload behind the PIN", "tok", {"c1"}, "c1", "1234", "/notifications", "/unlock", QVariant(QStringLiteral("/notifications")), "c1", {"c1"}, 1},
        {"empty payload", "tok", {"c1"}, "c1", std::nullopt, "", "/dashboard", {}, "c1", {"c1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh device for each case: store, database, cells.
        TearDown();
        // The framework has already called SetUp once and will call TearDown at the end, so this
        // pair keeps the calls balanced. It does not touch syncs, which is zeroed by hand below.
        SetUp();
        auto& store = fakes.secureStore->values;
        if (c.token) store.insert(CloudSyncService::accessTokenKey, *c.token);
        if (c.activeId) store.insert(AccountService::activeAccountIdKey, *c.activeId);
        if (c.pin) store.insert(PinLockService::pinKey, *c.pin);
        if (c.payload) notifications.setPendingPayload(*c.payload);
        addCompanies(c.companies);
        syncs = 0;

        const std::optional<Routed> routed = route();
        ASSERT_TRUE(routed);
        EXPECT_EQ(routed->location, c.location);
        EXPECT_EQ(routed->extra, c.extra);
        EXPECT_EQ(syncs, c.syncs);
        EXPECT_EQ(savedIds(), c.saved);
        if (!QString(c.activeCell).isEmpty()) {
            // A stored id is kept even if no company has it: for "gone" the cell and the store
            // stay at "gone" although the saved account is c1. With nothing stored and c1, c2 in
            // the database, both become c1.
            EXPECT_EQ(cells->read(activeCompanyIdProvider).id, c.activeCell);
            // With no active id stored, the chosen company became the stored one.
            EXPECT_EQ(store.value(AccountService::activeAccountIdKey), c.activeId.value_or(c.companies.value(0)));
        }
        // The payload is consumed and not used twice.
        EXPECT_FALSE(notifications.consumePendingPayload());
    }
}

TEST_F(StartupRoutingTest, AScreenGoneBeforeTheWaitEndsDoesNothing) {
    fakes.secureStore->values.insert(CloudSyncService::accessTokenKey, QStringLiteral("tok"));
    addCompanies({"c1"});
    // With a mounted screen the same token and company lead to the dashboard and one sync, so the
    // mounted callback alone makes the difference here.
    EXPECT_FALSE(route(false));
    EXPECT_EQ(syncs, 0);
    EXPECT_TRUE(savedIds().isEmpty());
    EXPECT_FALSE(fakes.secureStore->values.contains(AccountService::activeAccountIdKey));
}

// A store that cannot be read may hold a PIN: the start ends on the lock, never in the books.
TEST_F(StartupRoutingTest, AFailingStoreLeadsToTheLockNotTheBooks) {
    addCompanies({"c1"});
    // With a readable store this company alone would open the dashboard. The failed read has to
    // count like a PIN, with the dashboard kept as the page behind the lock.
    fakes.secureStore->failWith = SecureStoreError(7, QStringLiteral("Cannot autolaunch D-Bus"));
    const std::optional<Routed> routed = route();
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->location, QStringLiteral("/unlock"));
    EXPECT_EQ(routed->extra, QVariant(QStringLiteral("/dashboard")));
    EXPECT_FALSE(cells->read(accessGateProvider)->isOpen());
}

// Without a PIN the start opens the gate, so the pages of the books may show from then on.
TEST_F(StartupRoutingTest, NoPinOpensTheGateAPinKeepsItShut) {
    addCompanies({"c1"});
    ASSERT_TRUE(route());
    EXPECT_TRUE(cells->read(accessGateProvider)->isOpen());
    // The gate is read from the cells, so the second half needs a new container; otherwise it
    // would find the gate opened above.
    TearDown();
    SetUp();
    addCompanies({"c1"});
    fakes.secureStore->values.insert(PinLockService::pinKey, QStringLiteral("x"));
    ASSERT_TRUE(route());
    EXPECT_FALSE(cells->read(accessGateProvider)->isOpen());
}

}  // namespace
