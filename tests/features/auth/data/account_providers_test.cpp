/*
 * Checks that the cells for the saved businesses, the active company id and the app PIN follow the
 * secure store. The account tests put values into the fake store, build a CellContainer and wait
 * in loaded() before they trust what they read. Changes go through the notifier of
 * savedAccountsProvider, after which the list, the active id and the session count are compared
 * together. A value put straight into the store reaches a loaded cell only after invalidate() or
 * refresh().
 */
#include "features/auth/data/account_providers.h"

#include "core/utils/app_exception.h"
#include "account_test_data.h"
#include "kesto_test.h"
#include "wait.h"

using namespace kesto;
using namespace kesto::testing;

namespace {

class AccountProvidersTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        // With answers that arrive later, a first read sees the state before loading, which the
        // tests need to observe.
        fakes.secureStore->deferred = true;
    }
    void storeList(const QList<AccountProfile>& list) {
        // Goes past the cells: none of them hears of this write.
        fakes.secureStore->values[AccountService::savedAccountsKey] = QString::fromUtf8(encodeAccountList(list));
    }
    void loaded(CellContainer& cells) {
        // The two cells load separately, so the wait ends only when both are done.
        ASSERT_TRUE(waitUntil([&] {
            return cells.read(savedAccountsProvider).loaded && cells.read(activeCompanyIdProvider).loaded;
        }));
    }
};

TEST_F(AccountProvidersTest, NotLoadedYetIsNotTheSameAsNothingStored) {
    CellContainer cells;
    EXPECT_FALSE(cells.read(activeCompanyIdProvider).loaded);
    EXPECT_FALSE(cells.read(savedAccountsProvider).loaded);
    loaded(cells);
    // No id with `true` means the store was asked and had none; the same empty id with `false`
    // would mean the answer is still to come.
    EXPECT_EQ(cells.read(activeCompanyIdProvider), (ActiveCompanyIdState{std::nullopt, true}));
    EXPECT_TRUE(cells.read(savedAccountsProvider).accounts.isEmpty());

    // A stored id arrives as the loaded state, and listeners hear of it.
    fakes.secureStore->values[AccountService::activeAccountIdKey] = QStringLiteral("b");
    storeList({profile("a", 1), profile("b", 2)});
    int heard = 0;
    cells.invalidate(activeCompanyIdProvider);
    cells.invalidate(savedAccountsProvider);
    // Added after the invalidation, so the one call counted below is the arrival of the stored id.
    cells.listen(activeCompanyIdProvider, nullptr, [&](const ActiveCompanyIdState&) { ++heard; });
    loaded(cells);
    EXPECT_EQ(cells.read(activeCompanyIdProvider).id, QStringLiteral("b"));
    // Newest use first: b carries stamp 2, a carries 1.
    EXPECT_EQ(idsOf(cells.read(savedAccountsProvider).accounts), (QStringList{"b", "a"}));
    EXPECT_EQ(heard, 1);
}

TEST_F(AccountProvidersTest, SwitchAddAndRemoveKeepTheCellsInStep) {
    storeList({profile("a", 1), profile("b", 2)});
    fakes.secureStore->values[AccountService::activeAccountIdKey] = QStringLiteral("b");
    CellContainer cells;
    loaded(cells);
    auto& saved = cells.notifier(savedAccountsProvider);

    await(saved.switchToAccount(QStringLiteral("a")));
    EXPECT_EQ(cells.read(activeCompanyIdProvider).id, QStringLiteral("a"));
    EXPECT_EQ(cells.read(accountSessionIdProvider), 1);
    // Switching stamps a with the current time, which moves it ahead of b.
    EXPECT_EQ(idsOf(cells.read(savedAccountsProvider).accounts), (QStringList{"a", "b"}));

    // Moves the clock on so that c gets a later stamp than a. With equal stamps the order would
    // not show which was used last.
    fakes.clock->current = fakes.clock->current.addSecs(1);
    EXPECT_TRUE(await(saved.addAccount(profile("c", 0))));
    EXPECT_EQ(cells.read(activeCompanyIdProvider).id, QStringLiteral("c"));
    EXPECT_EQ(idsOf(cells.read(savedAccountsProvider).accounts), (QStringList{"c", "a", "b"}));

    // A copy from before the refused add, to show that a failure leaves the cell as it was.
    const SavedAccountsState before = cells.read(savedAccountsProvider);
    try {
        await(saved.addAccount(profile("d", 0)));
        FAIL() << "a fourth business was added";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Account limit reached (3/3)."));
    }
    EXPECT_EQ(cells.read(savedAccountsProvider), before);
    EXPECT_EQ(cells.read(activeCompanyIdProvider).id, QStringLiteral("c"));

    await(saved.removeAccount(QStringLiteral("c")));
    // The active business is gone, so the most recently used of the remaining two takes its place.
    EXPECT_EQ(cells.read(activeCompanyIdProvider).id, QStringLiteral("a"));
    await(saved.removeAccount(QStringLiteral("a")));
    await(saved.removeAccount(QStringLiteral("b")));
    // Even with nothing left, the state stays loaded.
    EXPECT_EQ(cells.read(activeCompanyIdProvider), (ActiveCompanyIdState{std::nullopt, true}));
    EXPECT_TRUE(cells.read(savedAccountsProvider).accounts.isEmpty());
    EXPECT_EQ(cells.read(accountSessionIdProvider), 1);  // only switching counts
}

TEST_F(AccountProvidersTest, RefreshPicksUpARenameOfTheSameBusiness) {
    storeList({profile("a", 1, QStringLiteral("Old name"))});
    CellContainer cells;
    loaded(cells);
    int heard = 0;
    // Listening starts after the first load, so only the refresh is counted.
    cells.listen(savedAccountsProvider, nullptr, [&](const SavedAccountsState&) { ++heard; });
    storeList({profile("a", 1, QStringLiteral("New name"))});
    await(cells.notifier(savedAccountsProvider).refresh());
    EXPECT_EQ(cells.read(savedAccountsProvider).accounts.first().displayName, QStringLiteral("New name"));
    // Profiles compare equal by company id alone, so comparing them with == would miss the new
    // name. The listener must be told all the same.
    EXPECT_EQ(heard, 1);
}

TEST_F(AccountProvidersTest, AppPinIsReadOncePerCreation) {
    CellContainer cells;
    EXPECT_TRUE(waitUntil([&] { return !cells.read(appPinProvider).isLoading(); }));
    EXPECT_EQ(cells.read(appPinProvider).value(), std::nullopt);
    fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(QStringLiteral("1234"), 1000);
    EXPECT_EQ(cells.read(appPinProvider).value(), std::nullopt);  // cached until invalidated
    cells.invalidate(appPinProvider);
    // Both conditions are asked for because a cell that is reloading may still carry its earlier
    // value.
    EXPECT_TRUE(waitUntil([&] { return cells.read(appPinProvider).hasValue() && !cells.read(appPinProvider).isLoading(); }));
    EXPECT_TRUE(cells.read(appPinProvider).value().has_value());
}

}  // namespace
