// Every route of the table, through the real router with a company to work in: each builds
// the screen it names, and each page opened on top of another leads back to it.
#include "screen_test.h"
#include "core/platform/secret_keys.h"
#include "core/routing/way_back.h"

#include <QAbstractButton>
#include <QPointer>

#include <QSet>
#include <QTest>

namespace kesto {
namespace {

using testing::waitUntil;

QString locationOf(const QString& pattern) {
    QString location = pattern;
    location.replace(QStringLiteral(":id"), QStringLiteral("42"));
    return location;
}

class RouteScreensTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        addCompany();
    }
    // The page as built (null once it went by itself); its class stays in builtClass.
    QPointer<QWidget> show(const QString& location, bool push) {
        auto& r = router();
        const int depth = r.depth();
        if (push)
            r.push(location);
        else
            r.go(location);
        QWidget* view = r.view();
        view->resize(1280, 800);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        EXPECT_TRUE(waitUntil([&] { return r.currentLocation() == location && r.depth() == (push ? depth + 1 : 1); }))
            << location.toStdString() << " shows " << r.currentLocation().toStdString();
        // The page as built: a screen may move on by itself once it has looked at the data.
        QPointer<QWidget> page = r.currentPage();
        builtClass = page ? page->metaObject()->className() : "";
        testing::settle();
        return page;
    }
    std::string builtClass;
};

TEST_F(RouteScreensTest, EveryRouteBuildsTheScreenItNames) {
    for (const RouteDef& route : router().routes()) {
        const QString location = locationOf(route.pattern);
        SCOPED_TRACE(location.toStdString());
        // A route without a builder could only show the error page.
        EXPECT_TRUE(route.build) << "the route has no screen builder";
        show(location, false);
        // The page is the screen class itself, not the error page wearing its name.
        EXPECT_EQ(builtClass, "kesto::" + route.screen.toStdString());
    }
}

// The ways back from a pushed page: its header's back arrow, Escape and Alt+Left.
enum class Back { Button, Escape, AltLeft };

void goBack(QWidget* page, Back way) {
    switch (way) {
    case Back::Button: {
        QAbstractButton* back = nullptr;
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            if (b->isVisible() && isBackButton(b)) back = b;
        ASSERT_NE(back, nullptr) << "no visible back button";
        QTest::mouseClick(back, Qt::LeftButton);
        break;
    }
    case Back::Escape:
    case Back::AltLeft: {
        QWidget* target = QApplication::focusWidget();
        if (!target || !page->isAncestorOf(target)) {
            page->setFocus();
            target = page;
        }
        if (way == Back::Escape)
            QTest::keyClick(target, Qt::Key_Escape);
        else
            QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
        break;
    }
    }
}

TEST_F(RouteScreensTest, EveryPushedPageHasAButtonEscapeAndAltLeftBack) {
    struct Case {
        const char* below;
        const char* pushed;
    };
    const Case cases[] = {
        {"/accounts", "/accounts/create"},
        {"/accounts", "/accounts/journal"},
        {"/banking", "/banking/create"},
        {"/banking", "/banking/detail/42"},
        {"/banking", "/banking/withdraw/42"},
        {"/inventory", "/inventory/create"},
        {"/inventory", "/inventory/detail/42"},
        {"/customers", "/customers/create"},
        {"/customers", "/customers/detail/42"},
        {"/suppliers", "/suppliers/create"},
        {"/suppliers", "/suppliers/detail/42"},
        {"/invoices", "/invoices/create"},
        {"/invoices", "/invoices/detail/42"},
        {"/purchases", "/purchases/create"},
        {"/purchases", "/purchases/detail/42"},
        {"/expenses", "/expenses/create"},
        {"/reports", "/reports/profit-loss"},
        {"/reports", "/reports/balance-sheet"},
        {"/reports", "/reports/trial-balance"},
        {"/reports", "/reports/taxes"},
        {"/reports", "/reports/cash-flow"},
        {"/reports", "/reports/inventory"},
        {"/dashboard", "/notifications"},
        {"/dashboard", "/settings/security"},
        {"/dashboard", "/settings/tax-rates"},
        {"/settings/tax-rates", "/settings/tax-rates/create"},
        {"/dashboard", "/settings/invoice-customization"},
        {"/dashboard", "/settings/backup"},
        {"/dashboard", "/settings/sync"},
        {"/dashboard", "/settings/profile"},
        {"/dashboard", "/settings/currency"},
        {"/dashboard", "/settings/preferences"},
        {"/dashboard", "/settings/privacy-policy"},
        {"/dashboard", "/settings/terms"},
        {"/dashboard", "/settings/delete-account"},
    };
    const struct {
        Back way;
        const char* name;
    } ways[] = {{Back::Button, "back button"}, {Back::Escape, "Escape"}, {Back::AltLeft, "Alt+Left"}};
    auto& r = router();
    for (const auto& c : cases) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(c.pushed) + " by " + way.name);
            QPointer<QWidget> below = show(QString::fromLatin1(c.below), false);
            QPointer<QWidget> page = show(QString::fromLatin1(c.pushed), true);
            ASSERT_TRUE(below && page);
            goBack(page, way.way);
            EXPECT_TRUE(waitUntil([&] { return r.depth() == 1; }, 3000)) << "still on " << r.currentLocation().toStdString();
            EXPECT_EQ(r.currentLocation().toStdString(), c.below);
            EXPECT_EQ(r.currentPage(), below.data());
        }
    }
}

// The lock is pushed over whatever was shown; no back key may lift it.
TEST_F(RouteScreensTest, TheLockPushedOnTopIsNotLeftByBackKeys) {
    auto& r = router();
    fakes.secureStore->values.insert(secretKeys::pin, QStringLiteral("set"));  // else the lock gives way at once
    show(QStringLiteral("/dashboard"), false);
    QPointer<QWidget> lock = show(QStringLiteral("/unlock"), true);
    ASSERT_TRUE(lock);
    for (Back way : {Back::Escape, Back::AltLeft}) {
        goBack(lock, way);
        testing::settle(200);
        EXPECT_EQ(r.currentPath().toStdString(), "/unlock");
        EXPECT_EQ(r.depth(), 2);
    }
}

// A page opened by its address has nothing below it: the keys lead to its fallback, if it names
// one, and a page without one stays.
TEST_F(RouteScreensTest, BackKeysOnAnUnpushedPageLeadToItsFallback) {
    auto& r = router();
    for (Back way : {Back::Escape, Back::AltLeft}) {
        QPointer<QWidget> terms = show(QStringLiteral("/settings/terms"), false);
        ASSERT_TRUE(terms);
        goBack(terms, way);
        EXPECT_TRUE(waitUntil([&] { return r.currentLocation() == "/settings"; }));

        QPointer<QWidget> dashboard = show(QStringLiteral("/dashboard"), false);
        ASSERT_TRUE(dashboard);
        goBack(dashboard, way);
        testing::settle(100);
        EXPECT_EQ(r.currentLocation().toStdString(), "/dashboard");
        EXPECT_EQ(r.currentPage(), dashboard.data());
    }
}

}  // namespace
}  // namespace kesto
