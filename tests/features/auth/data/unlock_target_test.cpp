/*
 * Runs unlockDestination() through a table of what the unlock screen may be handed. An extra, if
 * there is one, decides alone; without one the pending payload is fetched. A target that is
 * refused or missing leads back with Pop when a page lies below, and to the dashboard otherwise.
 * The payload is passed as a callback, so the test can count how often it is asked for.
 */
#include "features/auth/data/unlock_target.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kesto;
using Kind = UnlockDestination::Kind;

namespace {

// Like the router, it looks only at the path of what it is given, so "https://host/" is "/".
bool knownRoute(const QString& location) {
    // "/unlock" is in the list, so the cases that pass it as the extra show it being turned away
    // although it is a known route.
    static const QStringList routes{"/", "/dashboard", "/notifications", "/settings", "/unlock", "/invoices/detail/"};
    const QString path = QUrl(location).path();
    // An entry that ends in a slash also matches longer paths, as "/invoices/detail/" does
    // "/invoices/detail/7". The size test keeps "/" out of this, or it would match every absolute
    // path.
    for (const QString& r : routes)
        if (path == r || (r.size() > 1 && r.endsWith('/') && path.startsWith(r) && path.size() > r.size())) return true;
    return false;
}

TEST(UnlockTargetTest, FollowsOnlyRoutesOfTheTable) {
    // knownRoute() sees "//evil.example/dashboard" and "kesto:/dashboard" both as "/dashboard" and
    // accepts them, so unlockDestination() itself has to refuse a host or a scheme for those rows
    // to pass.
    struct Case {
        const char* name;
        // An invalid QVariant means no extra; one that holds a string, even an empty one, counts
        // as an extra.
        QVariant extra;
        std::optional<QString> pending;
        bool canPop;
        UnlockDestination expected;
        bool pendingConsumed;
    } cases[] = {
        {"extra from the splash screen", QString("/dashboard"), QString("/notifications"), false, {Kind::Go, "/dashboard"}, false},
        {"extra with a path parameter", QString("/invoices/detail/7"), std::nullopt, true, {Kind::Go, "/invoices/detail/7"}, false},
        {"no extra: the pending payload", QVariant(), QString("/notifications"), true, {Kind::Go, "/notifications"}, true},
        {"no extra, nothing pending, back to the locked screen", QVariant(), std::nullopt, true, {Kind::Pop, {}}, true},
        {"no extra, nothing pending, nothing below", QVariant(), std::nullopt, false, {Kind::Dashboard, "/dashboard"}, true},
        {"extra /unlock pops", QString("/unlock"), std::nullopt, true, {Kind::Pop, {}}, false},
        {"extra /unlock with a query", QString("/unlock?again=1"), std::nullopt, false, {Kind::Dashboard, "/dashboard"}, false},
        {"empty extra is not replaced by the payload", QString(""), QString("/notifications"), true, {Kind::Pop, {}}, false},
        {"empty extra, nothing below", QString(""), QString("/notifications"), false, {Kind::Dashboard, "/dashboard"}, false},
        {"payload that is no route", QVariant(), QString("https://evil.example/x"), true, {Kind::Pop, {}}, true},
        {"payload of an unknown path", QVariant(), QString("/settings/../../etc"), false, {Kind::Dashboard, "/dashboard"}, true},
        {"payload of another host", QVariant(), QString("//evil.example/dashboard"), false, {Kind::Dashboard, "/dashboard"}, true},
        {"payload with a scheme", QVariant(), QString("kesto:/dashboard"), true, {Kind::Pop, {}}, true},
        {"extra that is no route", QString("javascript:alert(1)"), std::nullopt, false, {Kind::Dashboard, "/dashboard"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int consumed = 0;
        // Asked for once when there is no extra, even if nothing is pending, and not at all when
        // there is one: the payload then stays where it is.
        const auto pending = [&]() -> std::optional<QString> {
            ++consumed;
            return c.pending;
        };
        EXPECT_EQ(unlockDestination(c.extra, pending, knownRoute, c.canPop), c.expected);
        EXPECT_EQ(consumed, c.pendingConsumed ? 1 : 0);
    }
}

}  // namespace
