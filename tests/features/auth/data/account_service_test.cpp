/*
 * Runs AccountService on a fake secure store and checks both its answers and the exact text it
 * leaves behind. Tests fill the store through stored() or storeList(), call the service and wait
 * for it, then read back through saved() and active(), or look at the raw values where the written
 * form matters. Reading sorts by last use, leaves the store as it is and answers unreadable text
 * with an empty list and a log line. Changes rewrite the list, stamp the business they make active
 * with the fake clock's time and pass store failures on to the caller.
 */
#include "features/auth/data/account_service.h"

#include "core/config.h"
#include "core/utils/app_exception.h"
#include "account_test_data.h"
#include "kesto_test.h"
#include "log_capture.h"
#include "wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace kesto;
using namespace kesto::testing;

namespace {

class AccountServiceTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        fakes.secureStore->deferred = true;  // answers arrive later, as the keychain's do
        service = std::make_unique<AccountService>(*fakes.secureStore);
    }
    // A reference to the fake's own map: what a test writes here is there at once, without the
    // service knowing.
    QMap<QString, QString>& stored() { return fakes.secureStore->values; }
    // The fake clock stands still unless a test moves it, so a stamp set during a call can be
    // compared with this afterwards.
    qint64 now() const { return fakes.clock->current.toMSecsSinceEpoch(); }
    void storeList(const QList<AccountProfile>& list) {
        // Encodes in the order given, without sorting, so tests can store a list that is out of
        // order.
        stored()[AccountService::savedAccountsKey] = QString::fromUtf8(encodeAccountList(list));
    }
    QList<AccountProfile> saved() { return await(service->getSavedAccounts()); }
    std::optional<QString> active() { return await(service->getActiveAccountId()); }

    std::unique_ptr<AccountService> service;
};

struct DecodeCase {
    const char* name;
    // No value leaves the key out of the store; any string, even a blank one, is stored under it.
    std::optional<QString> stored;
    QStringList ids;
    bool logged;
};

TEST_F(AccountServiceTest, DecodesTheStoredList) {
    // Blank text counts as no accounts and is not an error. One bad element spoils the whole list:
    // an object followed by 5 gives no accounts, not just the first. Stamps 5, 9 and 7 for a, b
    // and c come out as b, c, a, while equal stamps keep their stored order.
    const DecodeCase cases[] = {
        {"absent", std::nullopt, {}, false},
        {"empty", QString(), {}, false},
        {"blank", QStringLiteral(" \n\t "), {}, false},
        {"empty array", QStringLiteral("[]"), {}, false},
        {"order by last use", QStringLiteral(R"([{"companyId":"a","lastUsedTimestamp":5},{"companyId":"b","lastUsedTimestamp":9},{"companyId":"c","lastUsedTimestamp":7}])"),
         {"b", "c", "a"}, false},
        {"equal stamps keep stored order", QStringLiteral(R"([{"companyId":"x","lastUsedTimestamp":1},{"companyId":"y","lastUsedTimestamp":1}])"),
         {"x", "y"}, false},
        {"string timestamp", QStringLiteral(R"([{"companyId":"a","lastUsedTimestamp":1},{"companyId":"b","lastUsedTimestamp":"9"}])"), {}, true},
        {"number as name", QStringLiteral(R"([{"companyId":"a","displayName":3}])"), {}, true},
        {"not JSON", QStringLiteral("[{"), {}, true},
        {"object at top", QStringLiteral(R"({"companyId":"a"})"), {}, true},
        {"element not an object", QStringLiteral(R"([{"companyId":"a"},5])"), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so the "absent" case really has no key.
        stored().clear();
        if (c.stored) stored()[AccountService::savedAccountsKey] = *c.stored;
        LogCapture log;
        EXPECT_EQ(idsOf(saved()), c.ids);
        EXPECT_EQ(log.contains(QStringLiteral("[AccountService] Error loading saved accounts: ")), c.logged);
        // Reading never rewrites what is stored.
        EXPECT_EQ(stored().value(AccountService::savedAccountsKey, QStringLiteral("<absent>")),
                  c.stored.value_or(QStringLiteral("<absent>")));
    }
}

TEST_F(AccountServiceTest, FillsMissingFieldsAndCutsFractions) {
    // A field that is null and one that is left out are treated alike: the null e-mail and the
    // missing user id both become empty strings, and the null token and the missing avatar both
    // become no value.
    stored()[AccountService::savedAccountsKey] =
        QStringLiteral(R"([{"companyId":"a","email":null,"lastUsedTimestamp":12.9,"authToken":null}])");
    const auto list = saved();
    ASSERT_EQ(list.size(), 1);
    const AccountProfile& p = list.first();
    EXPECT_EQ(p.displayName, QStringLiteral("Business"));
    EXPECT_EQ(p.userId, QString());
    EXPECT_EQ(p.email, QString());
    EXPECT_FALSE(p.authToken);
    EXPECT_FALSE(p.avatarPath);
    EXPECT_FALSE(p.businessType);
    // The fraction is cut off, not rounded: 12.9 becomes 12.
    EXPECT_EQ(p.lastUsedTimestamp, 12);
}

TEST_F(AccountServiceTest, WritesCompactJsonInFieldOrder) {
    // The name carries quotes and an accented letter to show that the first are escaped in the
    // JSON and the second is written as it is.
    AccountProfile p = profile(QStringLiteral("c1"), 0, QStringLiteral("Al \"Noor\" Stores \u00e9"));
    p.businessType = QStringLiteral("Retail Shop");
    ASSERT_TRUE(await(service->addAccount(p)));
    // Compared as one exact text, so the field order, the absence of spaces and the written-out
    // nulls are all fixed here. The stamp 0 given above is replaced by the current time. arg()
    // applies to the last piece only, so the name is not searched for placeholders.
    const QString expected = QStringLiteral(
        R"([{"userId":"c1","companyId":"c1","email":"c1@example.com","authToken":null,)"
        R"("displayName":"Al \"Noor\" Stores )") + QChar(0xe9) + QStringLiteral(R"(","avatarPath":null,)"
        R"("businessType":"Retail Shop","lastUsedTimestamp":%1}])").arg(now());
    EXPECT_EQ(stored().value(AccountService::savedAccountsKey), expected);
    EXPECT_EQ(stored().value(AccountService::activeAccountIdKey), QStringLiteral("c1"));
    // What was written reads back field for field.
    const auto back = saved();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().displayName, p.displayName);
    EXPECT_EQ(back.first().businessType, p.businessType);
    EXPECT_EQ(back.first().lastUsedTimestamp, now());
}

TEST_F(AccountServiceTest, KeepsAtMostThreeAccounts) {
    storeList({profile("a", 3), profile("b", 2), profile("c", 1)});
    stored()[AccountService::activeAccountIdKey] = QStringLiteral("b");
    const QString before = stored().value(AccountService::savedAccountsKey);
    try {
        await(service->addAccount(profile("d")));
        FAIL() << "a fourth business was added";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Account limit reached (3/3)."));
    }
    // The refusal has to come before anything is written: both the list and the active id are as
    // they were.
    EXPECT_EQ(stored().value(AccountService::savedAccountsKey), before);
    EXPECT_EQ(active(), QStringLiteral("b"));

    // One that is already saved is replaced in place and made active.
    EXPECT_TRUE(await(service->addAccount(profile("c", 0, QStringLiteral("Renamed")))));
    const auto list = saved();
    // A business already saved does not count against the limit. Its new stamp is the current
    // time, so c moves from last place to first, ahead of a with 3 and b with 2.
    EXPECT_EQ(idsOf(list), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(list.first().displayName, QStringLiteral("Renamed"));
    EXPECT_EQ(list.first().lastUsedTimestamp, now());
    EXPECT_EQ(active(), QStringLiteral("c"));
}

TEST_F(AccountServiceTest, RemovingMovesTheActiveAccount) {
    // The stamps are out of order on purpose of the checks below: b with 30 is active, c with 20
    // is next, a with 10 is last.
    storeList({profile("a", 10), profile("b", 30), profile("c", 20)});
    stored()[AccountService::activeAccountIdKey] = QStringLiteral("b");

    await(service->removeAccount(QStringLiteral("c")));  // not the active one
    EXPECT_EQ(active(), QStringLiteral("b"));
    EXPECT_EQ(idsOf(saved()), (QStringList{"b", "a"}));

    await(service->removeAccount(QStringLiteral("b")));  // the active one: the most recent left takes over
    EXPECT_EQ(active(), QStringLiteral("a"));
    // Taking over counts as use: the stamp 10 is replaced by the current time.
    EXPECT_EQ(saved().first().lastUsedTimestamp, now());

    await(service->removeAccount(QStringLiteral("a")));  // the last one
    // With nobody left the active id's key is removed, whereas the list stays as an empty array.
    EXPECT_FALSE(stored().contains(AccountService::activeAccountIdKey));
    EXPECT_EQ(stored().value(AccountService::savedAccountsKey), QStringLiteral("[]"));
}

TEST_F(AccountServiceTest, ActivatingAnUnknownIdRewritesTheListSorted) {
    storeList({profile("a", 5), profile("b", 9)});
    // The id is stored without being looked for in the list. No entry matches, so no stamp
    // changes, but the list is still written back sorted: a with 5 and b with 9 become b, then a.
    await(service->setActiveAccount(QStringLiteral("zz")));
    EXPECT_EQ(active(), QStringLiteral("zz"));
    EXPECT_EQ(stored().value(AccountService::savedAccountsKey),
              QString::fromUtf8(encodeAccountList({profile("b", 9), profile("a", 5)})));
}

TEST_F(AccountServiceTest, RegistersTheCurrentBusiness) {
    storeList({profile("a", 3), profile("b", 2), profile("c", 1)});
    // Beyond the limit, with no e-mail: a fourth entry with the placeholder address, made active.
    await(service->ensureCurrentAccountRegistered({"d", "Dukan", std::nullopt, QStringLiteral("/logo.png"), QStringLiteral("Pharmacy")}));
    auto list = saved();
    // Unlike addAccount(), registering the business in use is not held to three.
    ASSERT_EQ(list.size(), 4);
    const AccountProfile& d = list.first();
    EXPECT_EQ(d.companyId, QStringLiteral("d"));
    // No user id is passed in, so the company id serves for both.
    EXPECT_EQ(d.userId, QStringLiteral("d"));
    EXPECT_EQ(d.email, QString::fromUtf8(config::placeholderEmail));
    EXPECT_EQ(d.displayName, QStringLiteral("Dukan"));
    EXPECT_EQ(d.avatarPath, QStringLiteral("/logo.png"));
    EXPECT_EQ(d.businessType, QStringLiteral("Pharmacy"));
    // The store had no active id at the start of this test, which is why d was made active; e,
    // registered next, does not displace it.
    EXPECT_EQ(active(), QStringLiteral("d"));

    // An empty e-mail stays empty; a set active id is left alone; a saved business is not doubled.
    await(service->ensureCurrentAccountRegistered({"e", "Empty", QString(), std::nullopt, std::nullopt}));
    await(service->ensureCurrentAccountRegistered({"a", "Again", std::nullopt, std::nullopt, std::nullopt}));
    list = saved();
    // Four plus e make five; a was already there.
    EXPECT_EQ(list.size(), 5);
    EXPECT_EQ(std::find_if(list.begin(), list.end(), [](auto& p) { return p.companyId == "e"; })->email, QString());
    EXPECT_EQ(active(), QStringLiteral("d"));
}

// Counts the captured log lines that begin this way and name the key. An empty key matches such a
// line whatever key it names.
qsizetype keptAsideLines(const QString& key) {
    const QString line = QStringLiteral("[AccountService] The unreadable saved accounts were kept under ") + key;
    return std::count_if(LogCapture::lines().cbegin(), LogCapture::lines().cend(), [&](const QString& l) { return l.contains(line); });
}

// A bad text must not block the device for ever: the first change keeps it under a renamed
// key and starts a fresh list, and says so once in the log.
TEST_F(AccountServiceTest, AnUnreadableListIsKeptAsideAndAFreshOneStarts) {
    // The first entry is fine, but the text in the second one's stamp makes the whole list
    // unreadable.
    const QString bad = QStringLiteral(R"([{"companyId":"a","lastUsedTimestamp":1},{"companyId":"b","lastUsedTimestamp":"x"}])");
    const QString asideKey = AccountService::unreadableAccountsKey;
    // What the key holds after one text, and after a second one was set aside (nothing lost).
    const QString keptOnce = QJsonDocument(QJsonArray{bad}).toJson(QJsonDocument::Compact);
    struct Case {
        const char* name;
        std::function<void(AccountService&)> change;
        QStringList ids;  // saved afterwards
    };
    // Every kind of change must be able to start the fresh list. It starts empty: the readable a
    // in the bad text is not carried over, so removing or activating a leaves no accounts.
    const Case cases[] = {
        {"add", [this](AccountService& s) { EXPECT_TRUE(await(s.addAccount(profile("d")))); }, {"d"}},
        {"remove", [](AccountService& s) { await(s.removeAccount(QStringLiteral("a"))); }, {}},
        {"register", [](AccountService& s) { await(s.ensureCurrentAccountRegistered({"c", "C", std::nullopt, std::nullopt, std::nullopt})); },
         {"c"}},
        {"activate", [](AccountService& s) { await(s.setActiveAccount(QStringLiteral("a"))); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops what the previous case set aside, so each case sees its own bad text kept
        // once.
        stored().clear();
        stored()[AccountService::savedAccountsKey] = bad;
        LogCapture log;
        EXPECT_TRUE(saved().isEmpty());
        EXPECT_EQ(stored().value(AccountService::savedAccountsKey), bad);  // a reader leaves it
        c.change(*service);
        EXPECT_EQ(idsOf(saved()), c.ids);
        // The text is kept whole, as a string inside a JSON array, which leaves room for more.
        EXPECT_EQ(stored().value(asideKey), keptOnce);
        EXPECT_EQ(keptAsideLines(asideKey), 1);
        // Later changes work on the fresh list and move nothing aside again.
        EXPECT_TRUE(await(service->addAccount(profile("e"))));
        EXPECT_TRUE(idsOf(saved()).contains(QStringLiteral("e")));
        // Still one line after the second change, counted under any key.
        EXPECT_EQ(keptAsideLines({}), 1);
    }
    // A second bad list joins the first under the same key.
    stored()[AccountService::savedAccountsKey] = QStringLiteral("{not json");
    // The store was not cleared after the last case, so its kept text is still there and the new
    // one has to be appended, not written over it.
    await(service->removeAccount(QStringLiteral("e")));
    EXPECT_EQ(stored().value(asideKey), QJsonDocument(QJsonArray{bad, QStringLiteral("{not json")}).toJson(QJsonDocument::Compact));
}

TEST_F(AccountServiceTest, StoreFailures) {
    // From here on the store answers with this error, as it might on a desktop without a reachable
    // keychain.
    fakes.secureStore->failWith = SecureStoreError(7, QStringLiteral("Cannot autolaunch D-Bus"));
    LogCapture log;
    // Readers answer as if nothing were stored, so only the log tells a failure from an empty
    // device.
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_FALSE(active());
    EXPECT_TRUE(log.contains(QStringLiteral("[AccountService] Error loading saved accounts: Cannot autolaunch D-Bus")));
    EXPECT_TRUE(log.contains(QStringLiteral("[AccountService] Error reading active account id: Cannot autolaunch D-Bus")));
    // Writes pass the failure on.
    EXPECT_THROW(await(service->setActiveAccount(QStringLiteral("a"))), SecureStoreError);
    // An add that took the failed read for an empty list could write over businesses that are
    // still stored, so the error has to come out.
    EXPECT_THROW(await(service->addAccount(profile("a"))), SecureStoreError);
}

TEST(AccountProfileTest, EqualByCompanyIdOnly) {
    const AccountProfile a = profile("same", 1, QStringLiteral("One"));
    // Differs from the first in stamp, name and user id, and shares only the company id.
    AccountProfile b = profile("same", 2, QStringLiteral("Two"));
    b.userId = QStringLiteral("other");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, profile("different"));
    // A set keeps one of the two only if their hashes agree as well, so the hash must be built on
    // nothing that equality ignores.
    EXPECT_EQ(QSet<AccountProfile>({a, b}).size(), 1);
    const AccountProfile c = a.copyWith(77);
    // The copy gets the new stamp and keeps the name.
    EXPECT_EQ(c.lastUsedTimestamp, 77);
    EXPECT_EQ(c.displayName, QStringLiteral("One"));
}

}  // namespace
