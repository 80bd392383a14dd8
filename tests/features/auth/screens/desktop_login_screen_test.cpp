/*
 * Drives the desktop login screen with simulated keys and clicks, and checks where the router
 * lands, what the test server received and what the secure store holds. SetUp() registers one shop
 * on the server, and the tests sign in to it, fail to, or go round it by the offline link or a
 * business saved on this computer. Logins, page changes and the list of businesses finish later,
 * so tests wait for them with waitUntil(). Where nothing is expected to happen they let some time
 * pass before looking.
 */
#include "features/auth/screens/desktop_login_screen.h"

#include "features/auth/data/account_providers.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "shop_server_test.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/link_button.h"
#include "shared/widgets/text_input_field.h"

#include <QJsonDocument>
#include <QLabel>
#include <tuple>
#include <QLineEdit>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;

namespace {

class DesktopLoginScreenTest : public ShopServerTest {
protected:
    void SetUp() override {
        ShopServerTest::SetUp();
        // The password has a blank inside and one at its end, so a screen that trimmed it could
        // not sign in.
        addShop(QStringLiteral("pass word "));
    }
    DesktopLoginScreen* openLogin() { return open<DesktopLoginScreen>(QStringLiteral("/desktop-login")); }
    void fill(DesktopLoginScreen* s, const QString& email, const QString& password) {
        // keyClicks() adds to what is there, and tests fill the same screen more than once, so
        // both fields are emptied first.
        s->emailField()->lineEdit()->clear();
        s->passwordField()->lineEdit()->clear();
        QTest::keyClicks(s->emailField()->lineEdit(), email);
        QTest::keyClicks(s->passwordField()->lineEdit(), password);
    }
    int loginRequests() const {
        int n = 0;
        // endsWith() gives a bool, added as 0 or 1; only the end of the path is compared, so a
        // prefix before it does not matter.
        for (const ReceivedRequest& r : server.requests) n += r.path.endsWith(QStringLiteral("/auth/login"));
        return n;
    }
};

TEST_F(DesktopLoginScreenTest, EmptyFieldsAskForBothAndCallNothing) {
    auto* screen = openLogin();
    ASSERT_NE(screen, nullptr);
    // An e-mail of blanks counts as empty even with a password beside it.
    const std::pair<QString, QString> cases[] = {{"   ", "secret"}, {"shop@example.com", ""}, {"", ""}};
    for (const auto& [email, password] : cases) {
        fill(screen, email, password);
        QTest::mouseClick(screen->loginButton(), Qt::LeftButton);
        EXPECT_EQ(screen->errorText(), QStringLiteral("Please enter both email and password"));
        // Read straight after the click: the refusal comes at once, without a loading phase.
        EXPECT_FALSE(screen->isLoading());
    }
    // A request sent by mistake would arrive late, so it gets time to show before the count.
    settle(100);
    EXPECT_EQ(loginRequests(), 0);
}

// The password field leads with a lock; the help box with an "i", not a magnifier.
TEST_F(DesktopLoginScreenTest, ThePasswordHasALockAndTheHelpAnInfoMark) {
    auto* screen = openLogin();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->passwordField()->icon(), std::optional<AppIcon>(AppIcon::Lock));
    EXPECT_EQ(screen->emailField()->icon(), std::optional<AppIcon>(AppIcon::Mail));
    auto* help = screen->findChild<QWidget*>(QStringLiteral("helpIcon"));
    ASSERT_NE(help, nullptr);
    settle(50);
    // ARGB32 keeps an alpha value for each pixel, which is what the ink test below reads.
    const QImage image = help->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A point of the 24-unit grid the icon is drawn on, in the widget's pixels.
    const auto inked = [&](qreal gx, qreal gy) {
        // Leaves a margin of one pixel on each side. In an image 26 wide the side is 24, so grid
        // point (12, 14) is pixel (13, 15).
        const qreal side = image.width() - 2;
        // A pixel counts as drawn from an alpha of 61 out of 255, so the soft edge of a thin line
        // is enough.
        return qAlpha(image.pixel(int(1 + gx * side / 24), int(1 + gy * side / 24))) > 60;
    };
    // The bar of the "i" and its dot, both inside where a magnifier's lens would be empty.
    EXPECT_TRUE(inked(12, 14));
    // Coordinates are cut to whole pixels: at a width of 26, 7.9 reads row 8, while 8 would read
    // row 9.
    EXPECT_TRUE(inked(12, 7.9));
}

TEST_F(DesktopLoginScreenTest, SendsThePasswordAsTypedAndLandsOnTheDashboard) {
    auto* screen = openLogin();
    ASSERT_NE(screen, nullptr);
    // The e-mail is typed with blanks around it and must reach the server without them; the
    // password must keep its last one.
    fill(screen, QStringLiteral("  shop@example.com "), QStringLiteral("pass word "));
    QTest::keyClick(screen->passwordField()->lineEdit(), Qt::Key_Return);
    // Checked without waiting, so the loading state has to be set within the key press itself.
    // That is what makes the second Enter come too late.
    EXPECT_TRUE(screen->isLoading());
    EXPECT_FALSE(screen->loginButton()->isEnabled());
    EXPECT_EQ(screen->loginButton()->text(), QStringLiteral("Signing in to cloud server..."));
    // A second Enter while loading does nothing.
    QTest::keyClick(screen->passwordField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }, 20000))
        << screen->errorText().toStdString();
    // One request in all shows that the second Enter did not start another login.
    EXPECT_EQ(loginRequests(), 1);
    // Reads the first request the server got, so the login must be the first thing the screen
    // sends.
    const QJsonObject body = QJsonDocument::fromJson(server.requests.first().body).object();
    EXPECT_EQ(body.value("email").toString(), QStringLiteral("shop@example.com"));
    EXPECT_EQ(body.value("password").toString(), QStringLiteral("pass word "));
    // The server's business is saved and active.
    EXPECT_EQ(fakes.secureStore->values.value(AccountService::activeAccountIdKey), QStringLiteral("srv-company"));
    const auto saved = await(cells->read(accountServiceProvider)->getSavedAccounts());
    // An ASSERT, because the next line would index into an empty list.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].companyId, QStringLiteral("srv-company"));
}

TEST_F(DesktopLoginScreenTest, FailuresLeaveTheFormUsableWithTheMessage) {
    auto* screen = openLogin();
    ASSERT_NE(screen, nullptr);
    fill(screen, QStringLiteral("shop@example.com"), QStringLiteral("wrong"));
    QTest::mouseClick(screen->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }, 20000));
    EXPECT_FALSE(screen->errorText().isEmpty());
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    // The typed e-mail stays, so after a mistake only the password has to be typed again.
    EXPECT_EQ(screen->emailField()->text(), QStringLiteral("shop@example.com"));
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/desktop-login"));

    // A secure store that fails outright is reported too, and the form comes back.
    fakes.secureStore->failWith = SecureStoreError(7, QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY"));
    // The password is right this time, so what fails is the store set to fail above and not the
    // sign-in.
    fill(screen, QStringLiteral("shop@example.com"), QStringLiteral("pass word "));
    QTest::mouseClick(screen->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }, 20000));
    // The store's own text has to reach the screen, as it names the cause on the user's machine.
    EXPECT_TRUE(screen->errorText().contains(QStringLiteral("Cannot autolaunch D-Bus"))) << screen->errorText().toStdString();
    EXPECT_TRUE(screen->passwordField()->isEnabled());
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/desktop-login"));
}

TEST_F(DesktopLoginScreenTest, TheOfflineLinkCreatesABusinessWithoutTheServer) {
    auto* screen = openLogin();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->offlineLink(), nullptr);
    EXPECT_EQ(screen->offlineLink()->text(), tx("login_create_offline"));

    // By keyboard: Tab from the main button reaches the link, Enter opens the business form,
    // and its Escape comes back to the login.
    screen->window()->activateWindow();
    // Qt gives keyboard focus only within an active window, so without this wait the Tab below
    // could go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen->window()));
    // Tab moves on from the focused widget, so starting at the main button proves that the link
    // comes right after it.
    screen->loginButton()->setFocus();
    QTest::keyClick(screen->loginButton(), Qt::Key_Tab);
    ASSERT_TRUE(screen->offlineLink()->hasFocus());
    QTest::keyClick(screen->offlineLink(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/onboarding/add"); }));
    auto* form = qobject_cast<OnboardingScreen*>(router().currentPage());
    // The cast gives null when the router shows some other page, so this also checks the type of
    // the page.
    ASSERT_NE(form, nullptr);
    QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/desktop-login"); }));

    // By mouse, then a business made there lands on the dashboard.
    screen = qobject_cast<DesktopLoginScreen*>(router().currentPage());
    // The page was left and opened again, so the earlier pointer may no longer be valid and the
    // current page is fetched anew.
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->offlineLink(), Qt::LeftButton, {}, screen->offlineLink()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/onboarding/add"); }));
    form = qobject_cast<OnboardingScreen*>(router().currentPage());
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("Corner Shop"));
    QTest::mouseClick(form->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }, 10000));
    auto d = db();
    const auto company = await(d->run([d](Connection& c) { return Select(d->companies()).first(c); }));
    ASSERT_TRUE(company);
    EXPECT_EQ(company->name(), QStringLiteral("Corner Shop"));
    // The active id is compared with the id in the new row, which ties the saved account to the
    // books just created.
    EXPECT_EQ(fakes.secureStore->values.value(AccountService::activeAccountIdKey), company->id());
    // Landing on the dashboard could still set off a sync a moment later; the pause gives such a
    // request time to arrive.
    settle(100);
    EXPECT_TRUE(server.requests.isEmpty()) << "the offline path must not call the sync server";
}

TEST_F(DesktopLoginScreenTest, Screenshots) {
    // Takes a function instead of a widget, so the screen can be opened again for a picture.
    shootLooks(QStringLiteral("desktop_login"), [&]() -> QWidget* { return openLogin(); });
    auto* screen = openLogin();
    fill(screen, QStringLiteral("shop@example.com"), QStringLiteral("wrong"));
    QTest::mouseClick(screen->loginButton(), Qt::LeftButton);
    // The result is not checked, since this test is about the picture; other tests cover the
    // failed login.
    waitUntil([&] { return !screen->isLoading(); }, 20000);
    settle(150);
    saveScreenshot(*screen->window(), QStringLiteral("desktop_login_error"));
}

// The businesses of this computer, each with its Open button: most recently used first, only
// those whose books are in the file; Open makes it active and goes to its dashboard.
TEST_F(DesktopLoginScreenTest, ListsThisComputersBusinessesAndOpensOne) {
    // "gone" gets no row here, though it is in the saved list below, so it stands for an account
    // whose books are not in the file.
    addCompany(QStringLiteral("c1"));
    addCompany(QStringLiteral("c2"));
    QList<AccountProfile> saved;
    // The stamps are not in list order: sorted they give c2 (9), gone (7), c1 (5), and without the
    // missing one c2, c1.
    for (const auto& [id, name, stamp] : {std::tuple{"c1", "Green Valley Traders", 5}, {"c2", "Harbour Bakery", 9}, {"gone", "Old Shop", 7}}) {
        AccountProfile p;
        p.userId = p.companyId = QString::fromLatin1(id);
        p.displayName = QString::fromLatin1(name);
        p.email = QStringLiteral("owner@shop.test");
        p.businessType = QStringLiteral("Retail Shop");
        p.lastUsedTimestamp = stamp;
        saved << p;
    }
    // Put into the store as encoded text and not through the account service, so the chosen stamps
    // stay as they are.
    fakes.secureStore->values[AccountService::savedAccountsKey] = QString::fromUtf8(encodeAccountList(saved));
    // c2 is active at first, so opening c1 below has to change both the store and the provider.
    fakes.secureStore->values[AccountService::activeAccountIdKey] = QStringLiteral("c2");
    auto* screen = openLogin();
    // The list is filled after the page opens, so its size is awaited before the order is
    // compared.
    ASSERT_TRUE(waitUntil([&] { return screen->savedBusinessIds().size() == 2; }));
    EXPECT_EQ(screen->savedBusinessIds(), (QStringList{"c2", "c1"}));
    // The owner's e-mail is not on this screen, which shows before any PIN.
    for (QLabel* label : screen->findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("owner@shop.test"));
    shootLooks(QStringLiteral("desktop_login_saved"), [&]() -> QWidget* {
        auto* s = openLogin();
        // Without this wait the picture could be taken before the list is there.
        waitUntil([&] { return s->savedBusinessIds().size() == 2; });
        return s;
    });

    // The pictures above opened pages of their own, so the pointer from before may be out of date.
    screen = openLogin();
    ASSERT_TRUE(waitUntil([&] { return screen->savedBusinessIds().size() == 2; }));
    // The button's object name ends in the company id, which picks out c1 although it is second in
    // the list.
    auto* open = screen->findChild<ColorButton*>(QStringLiteral("openBusiness_c1"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentPath() == QStringLiteral("/dashboard"); }));
    EXPECT_EQ(fakes.secureStore->values.value(AccountService::activeAccountIdKey), QStringLiteral("c1"));
    // The running program must follow as well as the store, or the dashboard would show the books
    // of c2.
    EXPECT_EQ(cells->read(activeCompanyIdProvider).id, QStringLiteral("c1"));
}

// Nothing saved (a new computer): no list at all, only the form and the offline link.
TEST_F(DesktopLoginScreenTest, NoSavedBusinessNoList) {
    auto* screen = openLogin();
    // The list arrives late when there is one, so an empty result counts only after a pause.
    settle(100);
    EXPECT_TRUE(screen->savedBusinessIds().isEmpty());
    // The box for the list stays among the screen's children and is merely hidden.
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("savedBusinesses"))->isVisible());
}

}  // namespace

namespace {

// Every part of the column keeps the height it asks for, at the program's window and at the
// smallest one it allows, with none to three saved businesses: the column scrolls instead.
TEST_F(DesktopLoginScreenTest, EveryFieldAndButtonKeepsItsHeightWithUpToThreeSavedBusinesses) {
    const char* names[] = {"Green Valley Traders", "Harbour Bakery", "Northside Pharmacy"};
    for (int count = 0; count <= 3; ++count) {
        QList<AccountProfile> saved;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("s%1").arg(i);
            // The database is kept from round to round, so each round adds only its new company:
            // s0 at count 1, s1 at 2, s2 at 3. Adding s0 again would insert the same id twice.
            if (i == count - 1) addCompany(id);
            AccountProfile p;
            p.userId = p.companyId = id;
            p.displayName = QString::fromLatin1(names[i]);
            p.email = QStringLiteral("owner@shop.test");
            // Stamps of 10, 9 and 8 put s0 first, since the most recently used business leads the
            // list.
            p.lastUsedTimestamp = 10 - i;
            saved << p;
        }
        // The whole list is replaced each round; in round 0 it is an empty list, not a missing
        // key.
        fakes.secureStore->values[AccountService::savedAccountsKey] = QString::fromUtf8(encodeAccountList(saved));
        for (const QSize size : {QSize(1280, 800), QSize(960, 600)}) {
            SCOPED_TRACE(std::to_string(count) + " saved at " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            auto* screen = openLogin();
            ASSERT_NE(screen, nullptr);
            screen->window()->resize(size);
            // With no saved business this holds at once; the pause below then covers the layout
            // after the resize.
            ASSERT_TRUE(waitUntil([&] { return screen->savedBusinessIds().size() == count; }));
            settle(150);
            // The fields and the main button come first and in their order on screen, as the
            // position check below relies on indexes 0 to 2.
            QList<QWidget*> parts{screen->emailField(), screen->passwordField(), screen->loginButton()};
            for (int i = 0; i < count; ++i) {
                auto* open = screen->findChild<ColorButton*>(QStringLiteral("openBusiness_s%1").arg(i));
                ASSERT_NE(open, nullptr) << i;
                parts << open;
            }
            for (QWidget* part : parts) {
                // A layout short of room may press a widget below its size hint; the column has to
                // scroll before that happens.
                EXPECT_GE(part->height(), part->sizeHint().height())
                    << part->objectName().toStdString() << " squeezed to " << part->height();
            }
            // Whole and apart: each part lies below the one before it.
            for (qsizetype i = 1; i < 3; ++i) {
                // The parts may have different parents, so their corners are mapped to the screen
                // widget before they are compared.
                const QRect above(parts[i - 1]->mapTo(screen, QPoint(0, 0)), parts[i - 1]->size());
                const QRect below(parts[i]->mapTo(screen, QPoint(0, 0)), parts[i]->size());
                EXPECT_LE(above.bottom(), below.top()) << i;
            }
            // Pictures are taken for all four counts at the larger size but only for three
            // businesses, the tightest case, at the smaller: five in all.
            if (size == QSize(1280, 800) || count == 3) {
                EXPECT_FALSE(saveScreenshot(*screen->window(), QStringLiteral("desktop_login_%1x%2_saved%3")
                                                                    .arg(size.width()).arg(size.height()).arg(count))
                                 .isEmpty());
            }
        }
    }
}

}  // namespace
