/*
 * Drives the desktop window frame and its sidebar through the router, the cell container and the
 * database, and judges them by stored values, geometry and grabbed pixels. A typical test adds
 * rows, opens a location with show(), clicks sidebar parts found by object name, and polls until
 * the displayed state has caught up. The location is opened first because the sidebar is looked up
 * inside the router's view. Theme and language outlive a single test, so the fixture puts them
 * back afterwards.
 */
#include "shared/widgets/desktop_shell.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_service.h"
#include "features/notifications/data/notifications_notifier.h"
#include "core/database/app_database.h"
#include "cells_test.h"
#include "screenshot.h"
#include "shared/widgets/desktop_sidebar.h"
#include "wait.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <cstdlib>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class DesktopShellTest : public testing::CellsTest {
protected:
    // The shell's sign-out goes through the sync client, which start-up builds with the one
    // notification service: the container here gets one too.
    void SetUp() override {
        // The base set-up goes first: the new container is built from the fakes, and it takes the
        // place of whatever the base put in cells.
        CellsTest::SetUp();
        // Created before the container, because the override below hands over a raw pointer to it.
        notifications = std::make_unique<NotificationService>();
        notifications->initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(notifications.get())});
    }
    void TearDown() override {
        // setDark changes the theme's own state and apply carries it to the application object.
        // Tests leave either theme and various languages behind, and the next test expects light
        // and English.
        NeumorphicTheme::setDark(false);
        NeumorphicTheme::apply(*qApp);
        AppLocalization::instance().setLanguage("en");
        CellsTest::TearDown();
        // Released after the base tear-down, since the container was given a plain pointer to this
        // service and does not own it.
        notifications.reset();
    }
    std::unique_ptr<NotificationService> notifications;
    // Read from the container on each call, so it follows the container that SetUp installed
    // rather than an earlier one.
    AppRouter& router() { return *cells->read(routerProvider); }
    // The window with the shell showing `location`.
    QWidget& show(const QString& location) {
        // The view belongs to the router, so callers must not delete it. A second call in the same
        // test navigates that router again instead of building a new window.
        auto& r = router();
        r.go(location);
        QWidget* view = r.view();
        view->resize(1280, 800);
        view->show();
        return *view;
    }
    // Dereferences the search result unchecked, so a location that has the sidebar must be
    // showing. The lookup is repeated on each call, which avoids holding a pointer across
    // navigation.
    DesktopSidebar& sidebar() { return *router().view()->findChild<DesktopSidebar*>(); }
    template <typename T = QWidget>
    T* find(const char* name) {
        // Returns the first match that is not hidden within the sidebar. A part that exists but is
        // hidden therefore gives nullptr, which is how the collapse test tells that titles and
        // buttons have gone.
        for (auto* w : sidebar().findChildren<T*>(QLatin1String(name)))
            if (w->isVisibleTo(&sidebar())) return w;
        return nullptr;
    }
    void click(QWidget* w) {
        // A null widget records a fatal failure and leaves this helper, but the calling test
        // carries on with its next line.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    void addCompany(const QString& id, const QString& name) {
        // Stores the company row first and then names it as the active account, so the id never
        // points at a row still to be written. With several calls, the last company is the active
        // one.
        auto db = cells->read(databaseProvider);
        await(db->run([db, id, name](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = id, .name = name, .createdAt = "2026-01-01T09:00:00"}));
        }));
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, id);
    }
    // Unread rows of the company once its notification centre has finished its first pass.
    int settledUnread(const QString& companyId) {
        // Waiting for the generation first matters: that pass can add rows of its own, and a count
        // taken earlier could fall short of what the bell shows later.
        await(cells->notifier(notificationsProvider(companyId)).generation());
        auto db = cells->read(databaseProvider);
        return await(db->run([companyId](Connection& c) {
            // COUNT(*) yields one row even when nothing matches, so taking the first row is valid
            // for a company without notifications.
            const auto rows = c.select("SELECT COUNT(*) FROM app_notifications WHERE company_id = ? AND is_read = 0",
                                       {SqlValue::text(companyId)});
            return int(std::get<qint64>(rows.first().at(0)));
        }));
    }
    void addNotifications(const QString& companyId, int unread) {
        auto db = cells->read(databaseProvider);
        await(db->run([db, companyId, unread](Connection& c) {
            // Adds two read rows after the unread ones, so a count that ignores the read flag
            // comes out wrong. With unread = 12 there are 14 rows: 0 to 11 unread, 12 and 13 read.
            // Ids are the company id plus the index, so a second call for the same company would
            // repeat them.
            for (int i = 0; i < unread + 2; ++i)
                c.insert(db->appNotifications(),
                         AppNotificationsCompanion::insert({.id = companyId + QString::number(i), .companyId = companyId,
                                                            .title = "t", .message = "m", .type = "info",
                                                            .isRead = i >= unread, .createdAt = "2026-06-01T09:00:00"}));
        }));
    }

};

TEST_F(DesktopShellTest, TheActiveEntryFollowsTheCurrentPath) {
    struct Case {
        const char* path;
        const char* active;  // label key, or "" for none
    };
    // The pairs pin down the matching: "/reports/taxes" belongs to reports and not to taxes, a
    // detail or create page belongs to its list, and "/dashboard/more" does not light the
    // dashboard.
    const Case cases[] = {
        {"/dashboard", "dashboard"},         {"/dashboard/more", ""},           {"/settings/tax-rates", "settings"},
        {"/reports/taxes", "reports"},       {"/taxes", "taxes"},               {"/accounts/journal", "accounts"},
        {"/settings/backup", "settings"},    {"/invoices/detail/42", "invoices"}, {"/customers/create", "customers"},
        {"/suppliers/detail/9", "suppliers"}, {"/search", ""},
    };
    for (const auto& c : cases) {
        // Gathers every entry that claims the path instead of stopping at the first, so two
        // entries lit at once fail the comparison as surely as none.
        QStringList active;
        for (const auto& group : sidebarGroups())
            for (const auto& item : group.items)
                if (DesktopSidebar::isActive(item.path, c.path)) active << item.labelKey;
        EXPECT_EQ(active, *c.active ? QStringList{c.active} : QStringList{}) << c.path;
    }
    // Through the router: a detail page marks its list's entry.
    show("/invoices/detail/42");
    EXPECT_EQ(sidebar().currentPath(), "/invoices/detail/42");
    auto tiles = sidebar().findChildren<QWidget*>(QStringLiteral("NavTile_invoices"));
    ASSERT_EQ(tiles.size(), 1);
    int groupsShown = 0;
    // Adds up the entries of all groups, not the groups themselves; adding or removing a sidebar
    // entry changes the 12 expected below.
    for (const auto& g : sidebarGroups()) groupsShown += int(g.items.size());
    EXPECT_EQ(groupsShown, 12);
}

// A hovered entry is tinted with the theme's shadow colour at 7 %, in both themes.
TEST_F(DesktopShellTest, AHoveredEntryIsTintedWithTheShadowColourAtSevenPercent) {
    addCompany("c1", "Green Valley Traders");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        cells->notifier(themeModeProvider).toggle(dark);
        NeumorphicTheme::apply(*qApp);
        show("/dashboard");
        // The company name arrives some time after the page does. Waiting for it, and then
        // settling, keeps late repaints out of the resting colour that the later checks are
        // measured against.
        ASSERT_TRUE(waitUntil([&] { return sidebar().companyName() == "Green Valley Traders"; }));
        testing::settle(100);
        QWidget* tile = find("NavTile_customers");
        ASSERT_NE(tile, nullptr);
        const auto pixel = [&] {
            // Samples one pixel three quarters along the tile at mid-height. The grab is of the
            // sidebar rather than the tile, so a translucent tint is seen blended with what lies
            // behind it.
            const QPoint at = tile->mapTo(&sidebar(), QPoint(tile->width() * 3 / 4, tile->height() / 2));
            return QColor(sidebar().grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0));
        };
        const QColor rest = pixel();
        // The enter event is sent straight to the tile, so the result does not depend on where the
        // real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(tile, &enter);
        ASSERT_TRUE(waitUntil([&] { return pixel() != rest; }));  // the fade has begun
        const QColor& shadow = NeumorphicTheme::colors().darkShadow;
        // Moves each channel 7 % of the way from the resting colour to the shadow colour: a
        // channel at 200 with a shadow of 100 should end at 193.
        const QColor expected = QColor::fromRgbF(rest.redF() + (shadow.redF() - rest.redF()) * 0.07,
                                                 rest.greenF() + (shadow.greenF() - rest.greenF()) * 0.07,
                                                 rest.blueF() + (shadow.blueF() - rest.blueF()) * 0.07);
        // The fade runs its 140 ms (longer on a busy machine) and stops at the tint.
        QColor hovered;
        // The result of this wait is not used. The lambda leaves the last sampled colour in
        // hovered, and the expectations below then report which channel is off, and by which
        // colours.
        waitUntil([&] {
            hovered = pixel();
            return std::abs(hovered.red() - expected.red()) <= 2 && std::abs(hovered.green() - expected.green()) <= 2 &&
                   std::abs(hovered.blue() - expected.blue()) <= 2;
        });
        EXPECT_NE(hovered, rest);
        EXPECT_LE(std::abs(hovered.red() - expected.red()), 2) << hovered.name().toStdString() << " " << expected.name().toStdString();
        EXPECT_LE(std::abs(hovered.green() - expected.green()), 2);
        EXPECT_LE(std::abs(hovered.blue() - expected.blue()), 2);
        // Leaving must bring back the exact resting colour, without the tolerance of 2 allowed for
        // the tint.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile, &leave);
        EXPECT_TRUE(waitUntil([&] { return pixel() == rest; }));
    }
}

TEST_F(DesktopShellTest, TilesGoAndBottomButtonsPush) {
    show("/dashboard");
    // Depth tells the two kinds of navigation apart: a tile replaces the stack and leaves it at 1,
    // while search, cloud sync and notifications each add a page, giving 2, 3 and 4.
    click(sidebar().findChild<QWidget*>("NavTile_invoices"));
    EXPECT_EQ(router().currentLocation(), "/invoices");
    EXPECT_EQ(router().depth(), 1);
    click(find("SearchButton"));
    EXPECT_EQ(router().currentLocation(), "/search");
    EXPECT_EQ(router().depth(), 2);
    click(find("CloudSyncButton"));
    EXPECT_EQ(router().currentLocation(), "/cloud-sync");
    click(find("NotificationsButton"));
    EXPECT_EQ(router().currentLocation(), "/notifications");
    EXPECT_EQ(router().depth(), 4);
    click(find("ThemeButton"));
    // The click has to reach both the cell and the global theme. The tooltip names the mode the
    // next click would bring, hence "Light mode" while dark is on.
    EXPECT_TRUE(cells->read(themeModeProvider));
    EXPECT_TRUE(NeumorphicTheme::isDark());
    EXPECT_EQ(find("ThemeButton")->toolTip(), "Light mode");
}

TEST_F(DesktopShellTest, CollapsingHidesTitlesLabelsAndTheThemeSwitch) {
    show("/dashboard");
    EXPECT_EQ(sidebar().width(), 260);
    EXPECT_NE(find<QLabel>("GroupTitle"), nullptr);
    EXPECT_NE(find("ThemeButton"), nullptr);
    click(find("CollapseButton"));
    EXPECT_TRUE(cells->read(sidebarCollapsedProvider));
    // The width is polled because it need not reach 68 at once; the hidden parts are looked for
    // after that.
    ASSERT_TRUE(waitUntil([&] { return sidebar().width() == 68; }, 2000));
    EXPECT_EQ(find<QLabel>("GroupTitle"), nullptr);
    EXPECT_EQ(find("ThemeButton"), nullptr);
    EXPECT_EQ(find("CompanyName"), nullptr);
    EXPECT_NE(find("SignOutButton"), nullptr);
    // Navigating keeps the state: it lives in the cell, not the page.
    router().go("/reports");
    // Read without a wait: after navigation the sidebar must already be narrow, not start at 260
    // and shrink.
    EXPECT_EQ(sidebar().width(), 68);
    click(find("ExpandButton"));
    ASSERT_TRUE(waitUntil([&] { return sidebar().width() == 260; }, 2000));
}

TEST_F(DesktopShellTest, HeaderNamesTheCompanyAndTheBellCountsItsUnreadNotifications) {
    // Covers the edges of the badge text: 0 gives an empty text, 9 is the last exact number, and
    // 10 is the first to become "9+".
    for (auto [count, text] : {std::pair{0, ""}, {1, "1"}, {9, "9"}, {10, "9+"}, {42, "9+"}})
        EXPECT_EQ(sidebarBadgeText(count), text) << count;
    show("/dashboard");
    // With no company stored yet the header falls back to a general name and the bell to zero.
    EXPECT_EQ(sidebar().companyName(), "Your Business");
    EXPECT_EQ(sidebar().unreadCount(), 0);

    addCompany("c1", "Green Valley Traders");
    addNotifications("c1", 12);
    // Rows of another company, which must not reach this company's bell.
    addNotifications("other", 3);
    // The page was opened before the company existed, so the value already read has to be dropped
    // for the header to pick up the new row.
    cells->invalidate(currentCompanyProvider);
    ASSERT_TRUE(waitUntil([&] { return sidebar().companyName() == "Green Valley Traders"; }));
    // The bell counts the centre's rows: ours, and those its first pass made for the business.
    const int unread = settledUnread("c1");
    // More than the 12 rows added above, so the first pass is shown to have contributed at least
    // one unread row of its own.
    EXPECT_GT(unread, 12);
    ASSERT_TRUE(waitUntil([&] { return sidebar().unreadCount() == unread; }));
}

TEST_F(DesktopShellTest, SignOutGoesToTheLoginOnlyWhenTheKeysAreGone) {
    // The sync session goes; the device id, the custom server and the saved businesses stay.
    const QStringList sessionKeys = {CloudSyncService::accessTokenKey, CloudSyncService::refreshTokenKey,
                                     CloudSyncService::companyIdKey,   CloudSyncService::lastSyncAtKey,
                                     CloudSyncService::userEmailKey,   CloudSyncService::desktopPasswordKey};
    const QStringList keptKeys = {CloudSyncService::deviceIdKey, CloudSyncService::customBaseUrlKey,
                                  AccountService::savedAccountsKey, AccountService::activeAccountIdKey, "app_pin"};
    // Every key gets a value first, so a key missing at the end was removed by the sign-out and a
    // kept one really survived it.
    for (const QString& key : sessionKeys + keptKeys) fakes.secureStore->values.insert(key, "x");
    show("/settings");
    // First attempt, with the store failing: the user must stay on the page, see the store's
    // message and keep the session.
    fakes.secureStore->failWith = SecureStoreError(7, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    click(find("SignOutButton"));
    // The expected outcome is that nothing moves, so there is no condition to poll for; a short
    // fixed pause gives a wrong navigation time to happen.
    testing::settle(50);
    EXPECT_EQ(router().currentLocation(), "/settings");  // still here, and still running
    auto* snack = router().view()->window()->findChild<QLabel*>("snackBar");
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->text().contains("Cannot autolaunch D-Bus"));
    EXPECT_TRUE(fakes.secureStore->values.contains(CloudSyncService::accessTokenKey));

    // Second attempt, with the failure cleared. The store is now set to deferred, so the route is
    // polled instead of being read right after the click.
    fakes.secureStore->failWith.reset();
    fakes.secureStore->deferred = true;
    click(find("SignOutButton"));
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/desktop-login"; }));
    // No further wait here: once the login is showing, the session keys must already be gone.
    for (const QString& key : sessionKeys) EXPECT_FALSE(fakes.secureStore->values.contains(key)) << key.toStdString();
    for (const QString& key : keptKeys) EXPECT_TRUE(fakes.secureStore->values.contains(key)) << key.toStdString();
    EXPECT_FALSE(router().currentRoute()->inShell);
    // The sync client's own view of the session follows.
    EXPECT_FALSE(await(cells->read(cloudSyncServiceProvider)->isLoggedIn()));
}

TEST_F(DesktopShellTest, FormBodyIsAtMost680WideAndCentred) {
    // One width below the limit and one above: at 500 the form fills the window, at 1200 it stops
    // at 680.
    for (int windowWidth : {500, 1200}) {
        QWidget window;
        auto* form = new QScrollArea();
        auto* body = DesktopShell::formBody(form);
        body->setParent(&window);
        body->resize(windowWidth, 600);
        window.resize(windowWidth, 600);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(form->width(), std::min(windowWidth, 680)) << windowWidth;
        // The tolerance of 1 covers whole-pixel centres: a 680 wide form in a 1200 wide window
        // spans 260 to 939, whose centre comes out as 599 against 600.
        EXPECT_NEAR(form->geometry().center().x(), windowWidth / 2, 1) << windowWidth;
    }
}

TEST_F(DesktopShellTest, RowsMirrorInRightToLeftLanguagesWhileTheSidebarStaysLeft) {
    QWidget& view = show("/invoices");
    // This pointer is used for all the languages below, so the test relies on a language change
    // updating the tile in place.
    auto* tile = sidebar().findChild<QWidget*>("NavTile_invoices");
    ASSERT_NE(tile, nullptr);
    const QColor accent(0xFFFF9800);
    // The active tile's accent border sits on the leading edge of the row (10 px inset).
    const auto accentAt = [&](int x) {
        const QImage image = tile->grab().toImage();
        // Converts a widget coordinate to an image one, as a grab on a high-density screen has
        // more pixels than the widget has units: at double density, x = 11 is read at 22.
        const QColor pixel = image.pixelColor(x * image.width() / tile->width(), image.height() / 2);
        return std::abs(pixel.red() - accent.red()) < 40 && std::abs(pixel.green() - accent.green()) < 40 &&
               std::abs(pixel.blue() - accent.blue()) < 40;
    };
    struct Case {
        const char* language;
        Qt::LayoutDirection direction;
    };
    // French comes after the two right-to-left languages, so mirroring has to be undone as well as
    // applied.
    for (const Case& c : {Case{"en", Qt::LeftToRight}, Case{"ar", Qt::RightToLeft}, Case{"ur", Qt::RightToLeft},
                          Case{"fr", Qt::LeftToRight}}) {
        SCOPED_TRACE(c.language);
        cells->notifier(languageProvider).setLanguage(AppLocalization::languageNameForCode(c.language));
        QApplication::processEvents();
        const bool rtl = c.direction == Qt::RightToLeft;
        EXPECT_EQ(sidebar().layoutDirection(), c.direction);
        // Mirroring is confined to the sidebar: the application's own direction stays left to
        // right.
        EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
        EXPECT_LT(sidebar().mapTo(&view, QPoint()).x(), 1);  // still at the window's left edge
        // x = 11 lies just inside the 10 px inset, and width - 12 is its mirror image. Checking
        // both ends proves that the border moved and was not drawn twice.
        EXPECT_EQ(accentAt(11), !rtl);
        EXPECT_EQ(accentAt(tile->width() - 12), rtl);
        auto* title = find<QLabel>("GroupTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->alignment() & (rtl ? Qt::AlignRight : Qt::AlignLeft));
        // The header row follows: the collapse button sits on the trailing side.
        const int collapseX = find("CollapseButton")->mapTo(&sidebar(), QPoint()).x();
        EXPECT_EQ(collapseX < sidebar().width() / 2, rtl);
    }
}

// Where the ink of a chevron icon sits on its middle row: its tip. Negative: the tip is on the
// left (the arrow points left).
static double chevronTip(QWidget* button) {
    // Takes the average x of the ink on one row, weighted by contrast with the background, minus
    // half the width. Equal ink at 14 and 15 in an image 32 wide gives 14.5 - 16 = -1.5, a tip on
    // the left.
    const QImage image = button->grab().toImage();
    const int y = image.height() / 2 + 1;
    double sum = 0, weight = 0;
    const QColor background = image.pixelColor(image.width() / 2, 9);  // inside the frame, above the icon
    // Leaves out 8 pixels at either side to keep the button's frame out of the average; the
    // contrast limit of 40 below drops faint shading.
    for (int x = 8; x < image.width() - 8; ++x) {
        const QColor c = image.pixelColor(x, y);
        const double ink = std::abs(c.lightness() - background.lightness());
        if (ink < 40) continue;
        sum += ink * x;
        weight += ink;
    }
    // A row without ink gives 0, which also avoids a division by zero and fails the caller's check
    // for a value under -1.
    return weight > 0 ? sum / weight - image.width() / 2.0 : 0;
}

TEST_F(DesktopShellTest, TheCollapseArrowPointsToTheWindowsLeftEdgeInEveryLanguage) {
    addCompany("c1", "Green Valley Traders");
    for (const char* language : {"en", "ar", "ur"}) {
        SCOPED_TRACE(language);
        cells->notifier(languageProvider).setLanguage(AppLocalization::languageNameForCode(language));
        show("/dashboard");
        // The collapse button is looked up below and find() skips hidden parts, so the sidebar has
        // to be fully expanded first.
        cells->set(sidebarCollapsedProvider, false);
        ASSERT_TRUE(waitUntil([&] { return sidebar().width() == 260; }));
        // The sidebar always sits at the left edge: collapsing moves it left.
        EXPECT_LT(chevronTip(find("CollapseButton")), -1);
    }
}

TEST_F(DesktopShellTest, Screenshots) {
    addCompany("c1", "Green Valley Traders");
    addNotifications("c1", 4);
    // Taken before the loop, so that each shot can wait for the bell to show the final count.
    const int unread = settledUnread("c1");
    struct Shot {
        const char* name;
        bool dark, collapsed;
        const char* language;
    };
    for (const Shot& s : {Shot{"shell_light_expanded", false, false, "en"}, Shot{"shell_light_collapsed", false, true, "en"},
                          Shot{"shell_dark_expanded", true, false, "en"}, Shot{"shell_dark_collapsed", true, true, "en"},
                          Shot{"shell_arabic_expanded", false, false, "ar"}, Shot{"shell_urdu_expanded", false, false, "ur"},
                          Shot{"shell_spanish_expanded", false, false, "es"}, Shot{"shell_french_dark", true, false, "fr"}}) {
        // As the application object does on a theme change: the theme goes to the whole
        // application before the page is shown, so the shot is what the program draws.
        cells->notifier(themeModeProvider).toggle(s.dark);
        NeumorphicTheme::apply(*qApp);
        cells->notifier(languageProvider).setLanguage(AppLocalization::languageNameForCode(s.language));
        QWidget& view = show("/invoices/detail/42");
        cells->set(sidebarCollapsedProvider, s.collapsed);
        // Waits for both the bell and the width, so a shot does not catch the sidebar halfway or
        // with an old count.
        ASSERT_TRUE(waitUntil([&] { return sidebar().unreadCount() == unread && sidebar().width() == (s.collapsed ? 68 : 260); }));
        // The page title is drawn in the theme's text colour: light letters in the dark theme.
        if (s.dark) {
            // The shown page's title (the page it replaced may still wait to be deleted).
            const QImage title = router().currentPage()->findChild<QLabel*>("headerTitle")->grab().toImage();
            // Looks for the brightest pixel, since letters cover little of the label and an
            // average would mostly measure the background.
            int lightest = 0;
            for (int y = 0; y < title.height(); ++y)
                for (int x = 0; x < title.width(); ++x) lightest = std::max(lightest, QColor(title.pixel(x, y)).lightness());
            EXPECT_GT(lightest, 180) << s.name;
        }
        // An empty result counts as a failed save, and the shot's name goes in with the view.
        EXPECT_FALSE(testing::saveScreenshot(view, s.name).isEmpty());
    }
}

}  // namespace
}  // namespace kesto
