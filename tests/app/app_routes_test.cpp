/*
 * Drives an AppRouter through its public calls and checks what it reports (location, route,
 * arguments, depth) against the widgets it puts in its view. Most cases use the router read from
 * the fixture's cells, with the program's own route table; two build a small router with
 * hand-written RouteDefs to get a missing screen builder or a page that counts its paints. A
 * location goes in through go or push, is matched to a route, and comes back as a page either
 * inside the Shell widget or directly in the view. Some navigations finish at once and others only
 * after an asynchronous redirect, so cases poll with waitUntil where a redirect may hold the move.
 */
#include "core/routing/router_provider.h"

#include "core/routing/router_error_page.h"
#include "core/state/app_providers.h"
#include "features/auth/data/account_service.h"
#include "core/database/app_database.h"
#include "cells_test.h"
#include "wait.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace kesto {
namespace {

using testing::await;
using testing::KestoTest;

class RouteTableTest : public testing::CellsTest {
protected:
    // Gives a reference taken from the pointer that read returns, so it is valid only as long as
    // the cells keep the router alive.
    AppRouter& router() { return *cells->read(routerProvider); }
};

// Walks one concrete location per route, 54 in all, and compares the matched route, its arguments
// and the built widget with the table below. ":id" routes are visited with 42, so
// "/banking/detail/42" must yield exactly {"id": "42"}.
TEST_F(RouteTableTest, EveryRouteShowsItsScreenWithItsArgumentsInOrOutOfTheShell) {
    struct Case {
        const char* location;
        const char* screen;
        QVariantMap args;
        bool inShell;
    };
    // An empty map still gets compared, so a route that passes an argument its screen has no row
    // for here fails too.
    const QVariantMap none;
    const QVariantMap customer{{"contactKind", "customer"}}, supplier{{"contactKind", "supplier"}};
    const QVariantMap id42{{"id", "42"}};
    // The six full-window routes come first, which makes "/dashboard" the first row to see the
    // shell. Some screens appear twice under different locations, such as TaxesScreen for
    // "/reports/taxes" and "/taxes", so the location is what tells rows apart.
    const Case cases[] = {
        {"/splash", "SplashScreen", none, false},
        {"/", "OnboardingScreen", {{"isAddingBusiness", false}}, false},
        {"/desktop-login", "DesktopLoginScreen", none, false},
        {"/onboarding/add", "OnboardingScreen", {{"isAddingBusiness", true}}, false},
        {"/unlock", "UnlockScreen", none, false},
        {"/settings/security", "SecurityScreen", none, false},
        {"/dashboard", "DashboardScreen", none, true},
        {"/search", "SearchScreen", none, true},
        {"/notifications", "NotificationsScreen", none, true},
        {"/accounts", "AccountsListScreen", none, true},
        {"/accounts/journal", "JournalEntriesScreen", none, true},
        {"/accounts/create", "CreateAccountScreen", none, true},
        {"/banking", "BankingListScreen", none, true},
        {"/banking/create", "CreateBankAccountScreen", none, true},
        {"/banking/detail/42", "BankAccountDetailScreen", id42, true},
        {"/banking/withdraw/42", "WithdrawScreen", id42, true},
        {"/inventory", "InventoryListScreen", none, true},
        {"/inventory/create", "CreateItemScreen", none, true},
        {"/inventory/detail/42", "InventoryItemDetailScreen", id42, true},
        {"/customers", "ContactsListScreen", customer, true},
        {"/customers/create", "CreateContactScreen", customer, true},
        {"/customers/detail/42", "ContactDetailScreen", id42, true},
        {"/suppliers", "ContactsListScreen", supplier, true},
        {"/suppliers/create", "CreateContactScreen", supplier, true},
        {"/suppliers/detail/42", "ContactDetailScreen", id42, true},
        {"/invoices", "InvoicesListScreen", none, true},
        {"/invoices/create", "CreateInvoiceScreen", none, true},
        {"/invoices/detail/42", "InvoiceDetailScreen", id42, true},
        {"/purchases", "PurchasesListScreen", none, true},
        {"/purchases/create", "CreateBillScreen", none, true},
        {"/purchases/detail/42", "BillDetailScreen", id42, true},
        {"/expenses", "ExpensesListScreen", none, true},
        {"/expenses/create", "CreateExpenseScreen", none, true},
        {"/reports", "ReportsListScreen", none, true},
        {"/reports/profit-loss", "ProfitLossScreen", none, true},
        {"/reports/balance-sheet", "BalanceSheetScreen", none, true},
        {"/reports/trial-balance", "TrialBalanceScreen", none, true},
        {"/reports/taxes", "TaxesScreen", none, true},
        {"/reports/cash-flow", "CashFlowScreen", none, true},
        {"/reports/inventory", "InventoryReportScreen", none, true},
        {"/taxes", "TaxesScreen", none, true},
        {"/settings", "SettingsScreen", none, true},
        {"/settings/profile", "BusinessProfileScreen", none, true},
        {"/settings/tax-rates", "TaxRatesListScreen", none, true},
        {"/settings/tax-rates/create", "CreateTaxRateScreen", none, true},
        {"/settings/currency", "CurrencyFormatScreen", none, true},
        {"/settings/invoice-customization", "InvoiceCustomizationScreen", none, true},
        {"/settings/preferences", "PreferencesScreen", none, true},
        {"/settings/privacy-policy", "PrivacyPolicyScreen", none, true},
        {"/settings/terms", "TermsOfServiceScreen", none, true},
        {"/settings/delete-account", "AccountDeletionScreen", none, true},
        {"/settings/backup", "BackupRestoreScreen", none, true},
        {"/settings/sync", "CloudSyncScreen", none, true},
        {"/cloud-sync", "CloudSyncScreen", none, true},
    };
    auto& r = router();
    // Ties this list to the router's table: a route added or removed without changing the rows
    // above stops the test here, before any navigation.
    ASSERT_EQ(r.routes().size(), std::size(cases));
    int full = 0;
    // Counts from the router's own table rather than from the rows, so the number of pages outside
    // the shell is pinned independently of them.
    for (const auto& route : r.routes()) full += route.inShell ? 0 : 1;
    EXPECT_EQ(full, 6);

    QWidget* shell = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        r.go(c.location);
        // go may be held back by a redirect that waits for stored data, as "/onboarding/add" is,
        // so the location is polled instead of read straight after the call.
        ASSERT_TRUE(testing::waitUntil([&] { return r.currentLocation() == c.location; }));
        ASSERT_NE(r.currentRoute(), nullptr);
        EXPECT_EQ(r.currentRoute()->screen, c.screen);
        EXPECT_EQ(r.currentRoute()->arguments(r.currentState()), c.args);
        EXPECT_EQ(r.currentRoute()->inShell, c.inShell);
        // Each go replaces the whole stack, so the depth stays 1 however many locations were
        // visited before.
        EXPECT_EQ(r.depth(), 1);
        QWidget* page = r.currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), c.screen);
        EXPECT_TRUE(r.currentRoute()->build) << "the route has no screen builder";
        EXPECT_EQ(qobject_cast<RouterErrorPage*>(page), nullptr);
        // Shell pages sit inside the one shell; full-window pages fill the view themselves.
        QWidget* frame = r.view()->findChild<QWidget*>(QStringLiteral("Shell"), Qt::FindDirectChildrenOnly);
        // For a full-window page this holds both when the view has no Shell child and when it has
        // one that does not contain the page.
        EXPECT_EQ(frame && frame->isAncestorOf(page), c.inShell);
        if (c.inShell) {
            // The first shell page records the frame; later rows must find the same pointer, which
            // proves that moving between shell pages does not rebuild the shell.
            if (!shell) shell = frame;
            EXPECT_EQ(frame, shell);
            EXPECT_EQ(frame->property("currentPath").toString(), c.location);
        }
    }
}

// Follows one stack through push, pop and go, and checks what the caller of push receives in each
// way a page can end.
TEST_F(RouteTableTest, StartsOnSplashAndPushStacksWhileGoReplaces) {
    auto& r = router();
    EXPECT_EQ(r.currentLocation(), "/splash");
    r.go("/invoices");
    // The extra value travels down to the new page's state, while the returned result stays open
    // until that page leaves the stack.
    auto result = r.push("/invoices/detail/7", QVariant(QStringLiteral("from list")));
    EXPECT_EQ(r.depth(), 2);
    EXPECT_EQ(r.currentState().param("id"), "7");
    EXPECT_EQ(r.currentState().extra.toString(), "from list");
    // A QPointer turns null when its widget is destroyed, which the last check of this test relies
    // on; a plain pointer would dangle there.
    QPointer<QWidget> list = r.view()->findChild<QWidget*>("InvoicesListScreen");
    ASSERT_TRUE(list);
    EXPECT_FALSE(r.isShowing(list));  // covered by the detail page
    EXPECT_TRUE(r.isShowing(r.currentPage()));
    EXPECT_FALSE(r.isShowing(nullptr));
    r.pop(QStringLiteral("saved"));
    EXPECT_EQ(r.currentLocation(), "/invoices");
    EXPECT_EQ(r.currentPage(), list.data());  // the page below is the same, not rebuilt
    EXPECT_TRUE(r.isShowing(list));
    // The value handed to pop is what completes the push that opened the page.
    EXPECT_EQ(await(result), QVariant(QStringLiteral("saved")));
    r.pop();  // the last page stays
    EXPECT_EQ(r.depth(), 1);

    // The query is part of the location but not of the path, so comparing with a plain path needs
    // currentPath.
    r.push("/unlock?x=1");
    EXPECT_EQ(r.currentLocation(), "/unlock?x=1");
    EXPECT_EQ(r.currentPath(), "/unlock");
    EXPECT_EQ(r.currentState().query.queryItemValue("x"), "1");
    // The stack is now three deep (invoices, unlock, settings), and the go that follows drops all
    // three for one page.
    auto dropped = r.push("/settings");
    r.go("/dashboard");
    EXPECT_EQ(r.depth(), 1);
    // A page removed by go still completes its push, with an invalid QVariant, so a caller waiting
    // on it does not hang.
    EXPECT_FALSE(await(dropped).isValid());
    // deleteLater only posts an event; sending the DeferredDelete events here makes the deletion
    // happen before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list);  // replaced pages are deleted
}

TEST_F(RouteTableTest, UnknownLocationsShowTheErrorPageOutsideTheShell) {
    auto& r = router();
    // The four are an unknown path, a parameter left empty, one segment too many, and a known path
    // in the wrong letter case. The location is kept as asked even though no route matches.
    for (const char* location : {"/nowhere", "/invoices/detail/", "/invoices/detail/1/more", "/Dashboard"}) {
        r.go(location);
        EXPECT_EQ(r.currentRoute(), nullptr) << location;
        EXPECT_EQ(r.currentLocation(), location);
        EXPECT_EQ(r.currentPage()->objectName(), "RouterErrorPage");
        EXPECT_FALSE(r.currentPage()->parentWidget()->objectName() == "ShellNavigator");
    }
    // match fills the state without navigating, and parameters arrive percent-decoded: "a%20b"
    // becomes "a b".
    RouterState s;
    EXPECT_EQ(r.match("/customers/detail/a%20b", &s)->screen, "ContactDetailScreen");
    EXPECT_EQ(s.param("id"), "a b");
}

// A route left without its screen is a fault of the table: the router's error page says so,
// and its button leads back.
TEST_F(RouteTableTest, ARouteWithoutAScreenShowsTheErrorPageNamingIt) {
    // "/ledger/:id" is given a screen name but no build function, so it matches and yet has
    // nothing to show.
    AppRouter r({RouteDef{.pattern = QStringLiteral("/home"), .screen = QStringLiteral("HomeScreen"),
                          .build = [](const RouterState&, const QVariantMap&) { return new QWidget; }},
                 RouteDef{.pattern = QStringLiteral("/ledger/:id"), .screen = QStringLiteral("LedgerScreen")}},
                {}, QStringLiteral("/home"));
    // push rather than go, so "/home" stays underneath as the page to return to.
    r.push(QStringLiteral("/ledger/7"));
    ASSERT_EQ(r.depth(), 2);
    auto* error = qobject_cast<RouterErrorPage*>(r.currentPage());
    ASSERT_NE(error, nullptr);
    auto* detail = error->findChild<QLabel*>(QStringLiteral("errorDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->text().contains(QStringLiteral("LedgerScreen"))) << detail->text().toStdString();
    // The text must carry the location asked for, with its 7, not the pattern "/ledger/:id".
    EXPECT_TRUE(detail->text().contains(QStringLiteral("/ledger/7")));
    // Raises the page's signal directly instead of clicking its button, so this covers the
    // router's answer to the signal, not the button's wiring.
    emit error->leave();
    EXPECT_EQ(r.currentLocation(), QStringLiteral("/home"));
}

// A page made anew is drawn once: what its widgets asked for as they showed joins the window's
// first paint of it, and the page it replaced leaves without drawing it again. The page left
// holds a graphics view with an item changed (as a chart does): the scene's pending update
// draws the window at once, before the new page's own requests are handled.
TEST_F(RouteTableTest, ANewPageIsDrawnOnce) {
    // Counts its own paint events; the labels give it children that ask for layout and updates as
    // they are first shown. It has no Q_OBJECT, hence the static_cast further down.
    struct Page : QWidget {
        int paints = 0;
        Page() {
            auto* column = new QVBoxLayout(this);
            for (int i = 0; i < 3; ++i) column->addWidget(new QLabel(QStringLiteral("line %1").arg(i)));
        }
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    // Set by the chart builder and owned by the scene, so it must not be used once go has replaced
    // the chart page. It is declared before the router because the builder writes to it by
    // reference.
    QGraphicsRectItem* bar = nullptr;
    auto chart = [&bar](const RouterState&, const QVariantMap&) -> QWidget* {
        auto* view = new QGraphicsView;
        // setScene does not take ownership, so the view is made the scene's parent and both go
        // together.
        auto* scene = new QGraphicsScene(view);
        bar = scene->addRect(0, 0, 40, 40);
        view->setScene(scene);
        return view;
    };
    auto page = [](const RouterState&, const QVariantMap&) -> QWidget* { return new Page; };
    AppRouter r({RouteDef{.pattern = QStringLiteral("/chart"), .screen = QStringLiteral("Chart"), .inShell = true, .build = chart},
                 RouteDef{.pattern = QStringLiteral("/page"), .screen = QStringLiteral("Page"), .inShell = true, .build = page}},
                {}, QStringLiteral("/chart"));
    QWidget* view = r.view();
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Lets the chart's own first layout and paints run out, so that the move below is the only
    // update still pending.
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();

    // No events are processed between this move and go; otherwise the scene's update would be
    // drawn before the page changes and the case would test nothing.
    bar->setPos(10, 10);
    r.go(QStringLiteral("/page"));
    auto* shown = static_cast<Page*>(r.currentPage());
    ASSERT_TRUE(testing::waitUntil([&] { return shown->paints > 0; }));
    // Whatever was asked for before the first paint has been handled after a few turns.
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    // Waiting for a paint above shows there was at least one; this check after the extra turns
    // catches a second.
    EXPECT_EQ(shown->paints, 1);
}

// Adds accounts one at a time and asks for the add page after each: with 1 or 2 saved it opens,
// with 3 the router lands on "/settings" instead.
TEST_F(RouteTableTest, AddingABusinessWaitsForTheSavedAccountsAndStopsAtThree) {
    fakes.secureStore->deferred = true;
    // A separate service writing to the same fake store the router's redirect reads, so each saved
    // account counts in the next request.
    AccountService accounts(*fakes.secureStore);
    auto& r = router();
    for (int n = 1; n <= 3; ++n) {
        AccountProfile profile;
        profile.companyId = QStringLiteral("c%1").arg(n);
        profile.userId = QStringLiteral("u%1").arg(n);
        profile.email = QStringLiteral("owner%1@shop.test").arg(n);
        ASSERT_TRUE(await(accounts.addAccount(profile)));

        // Starts each round from a known page, so the check that nothing has moved yet cannot pass
        // on the location left by the round before.
        r.go("/dashboard");
        r.go("/onboarding/add");
        // Until the list is read, nothing moves: a list still loading never lets a fourth through.
        EXPECT_EQ(r.currentLocation(), "/dashboard");
        const char* expected = n < 3 ? "/onboarding/add" : "/settings";
        ASSERT_TRUE(testing::waitUntil([&] { return r.currentLocation() == expected; })) << n;
        EXPECT_EQ(r.currentRoute()->screen, n < 3 ? "OnboardingScreen" : "SettingsScreen");
    }
    // A navigation made while the redirect waits wins.
    r.go("/onboarding/add");
    r.go("/invoices");
    // Gives the superseded redirect time to finish. With three accounts saved it would lead to
    // "/settings", and checking at once could pass before its answer arrived.
    testing::settle();
    EXPECT_EQ(r.currentLocation(), "/invoices");
}

}  // namespace
}  // namespace kesto
