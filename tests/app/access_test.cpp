// Every way into a business's books, with a PIN set: the books show only after the right PIN,
// also when the PIN's store cannot be read (then not at all until it can). And a pause with
// any kind of panel open leaves nothing to use but the PIN pad.
#include "app_main.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/network/kesto_http_overrides.h"
#include "core/routing/router_provider.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/data/pin_lock_service.h"
#include "features/auth/screens/desktop_login_screen.h"
#include "features/auth/screens/unlock_screen.h"
#include "features/auth/widgets/account_switcher_sheet.h"
#include "features/auth/widgets/add_business_sheet.h"
#include "features/auth/widgets/pin_pad.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "kesto_test.h"
#include "shared/widgets/blocking_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/link_button.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "sync_server.h"
#include "wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// The one right PIN: storePin keeps a verifier made from it, and the cases type it digit by digit.
// The wrong entry below, 1111, has the same length.
const QString kPin = QStringLiteral("2468");

// Public: the cases below drive it from their own functions.
class AccessTest : public testing::KestoTest {
public:
    using KestoTest::fakes;
    void SetUp() override {
        KestoTest::SetUp();
        fakes.secureStore->deferred = true;  // the keychain answers later, as the real one does
    }
    // Also called by hand between cases, so it must leave the fixture ready for another SetUp. The
    // order matters: take hold of the database while the app can still be asked for it, destroy
    // the window, wait until the database has no other owner, then drop it. The service goes after
    // the window because the app was given a plain pointer to it.
    void TearDown() override {
        // Read only if the provider already exists. A case that never started, or never opened its
        // books, leaves db null and skips the wait below.
        std::shared_ptr<AppDatabase> db =
            app && app->cells().exists(databaseProvider) ? app->cells().read(databaseProvider) : nullptr;
        window.reset();
        app = nullptr;
        // A count of 1 means this local pointer is the last owner, so the reset below really ends
        // the database before the next case starts. If the wait times out, the teardown still goes
        // on.
        if (db) waitUntil([&] { return db.use_count() == 1; });
        db.reset();
        service.reset();
        HttpOverrides::install(nullptr);
        AppLocalization::instance().setLanguage("en");
        KestoTest::TearDown();
    }
    // Call it after the device is laid out, since the app meets the stored values and the database
    // file as it starts. The service and the window come first because the app takes both in its
    // constructor.
    void start() {
        service = std::make_unique<NotificationService>();
        service->initialize();
        window = std::make_unique<QMainWindow>();
        window->resize(1280, 800);
        // A cheap verifier: the way in is under test here, not the key stretching.
        app = new MainApp(*window, fakes.preferences.get(), service.get(),
                          {pinLockServiceProvider.overrideWith([this](CellRef) {
                              // The same 1000 that storePin gives to PinVerifier::create, on the
                              // same fake store the cases fill and make fail.
                              return std::make_shared<PinLockService>(*fakes.secureStore, 1000);
                          })});
        window->show();
    }
    // This and router() need a started app: app is null before start() and after TearDown().
    CellContainer& cells() { return app->cells(); }
    AppRouter& router() { return app->router(); }

    // Writes into the fake's map directly, so it takes effect at once, without the deferred answer
    // and even while the store is set to fail.
    void storePin() { fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(kPin, 1000); }
    void addCompanies(const QStringList& ids) {
        // Straight into the file, before or after the start.
        auto db = app ? cells().read(databaseProvider) : std::make_shared<AppDatabase>();
        // The lambda holds its own copies of the pointer and the ids, and await returns only when
        // the inserts are done, so a caller can use the businesses on its next line.
        await(db->run([db, ids](Connection& c) {
            for (const QString& id : ids)
                c.insert(db->companies(),
                         CompaniesCompanion::insert({.id = id, .name = "Shop " + id, .createdAt = "2026-01-01T09:00:00"}));
        }));
        // Before the start this function opened the database itself and closes it again for the
        // app to open. After the start the database is the app's and stays open.
        if (!app) await(db->close());
    }
    // The first id counts as the most recently used: {"a", "b", "c"} get the stamps 100, 99 and
    // 98. User and company share one id, and every profile has the same e-mail.
    void saveAccounts(const QStringList& ids) {
        QList<AccountProfile> list;
        qint64 stamp = 100;
        for (const QString& id : ids) {
            AccountProfile p;
            p.userId = p.companyId = id;
            p.displayName = "Shop " + id;
            p.email = "owner@shop.test";
            p.lastUsedTimestamp = stamp--;
            list << p;
        }
        fakes.secureStore->values[AccountService::savedAccountsKey] = QString::fromUtf8(encodeAccountList(list));
    }
    // Only the fake's answers change; the stored values stay. Once called with false, the PIN
    // stored earlier can be read again, which the retry steps below rely on.
    void storeFails(bool fails) {
        if (fails)
            fakes.secureStore->failWith = SecureStoreError(7, QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY"));
        else
            fakes.secureStore->failWith.reset();
    }
    // Navigation finishes later, so a path is waited for rather than read once. Gives false on a
    // timeout; callers assert on it.
    bool arrive(const QString& path, int timeoutMs = 10000) {
        return waitUntil([&] { return router().currentPath() == path; }, timeoutMs);
    }
    // Anything of a business on screen: a page of the books, or a page the gate stands before.
    bool booksShown() {
        // With no current route the answer is false: nothing on screen counts as no books shown.
        const RouteDef* route = router().currentRoute();
        return route && AccessGate::guards(route->pattern, route->inShell);
    }
    // Null unless the unlock screen is the current page. type() uses it unchecked, so wait for
    // /unlock before typing.
    UnlockScreen* lock() { return qobject_cast<UnlockScreen*>(router().currentPage()); }
    void type(const QString& digits) {
        // Calls the screen's own handler, not the key buttons, so digits reach it even while the
        // buttons are disabled.
        for (QChar d : digits) lock()->onKeyPress(d);
    }
    // Null on any other page; the cases call it after onLogin has seen /desktop-login.
    DesktopLoginScreen* login() { return qobject_cast<DesktopLoginScreen*>(router().currentPage()); }

    std::unique_ptr<NotificationService> service;
    std::unique_ptr<QMainWindow> window;
    // Not deleted here: it is created on the window and only set to null after the window is gone.
    // Null also means "not started", which addCompanies and TearDown test for.
    MainApp* app = nullptr;
    // TearDown does not renew it, so one server lives through all the cases of a test. Compare its
    // request count with one taken just before, not with zero.
    testing::SyncServer server;
};

// One row of the table below. arrange runs before start(), enter after it; either may be empty.
// With no enter, the start itself is the way in.
struct WayIn {
    // Printed with a failure, but "a pause" is also compared by text in the loop below, so
    // renaming that row changes when its store begins to fail.
    const char* name;
    // Lays out the device before the program starts.
    std::function<void(AccessTest&)> arrange;
    // Takes the way in once the program has started (the store already failing, or not).
    std::function<void(AccessTest&, bool failing)> enter;
    QString target;  // where the right PIN leads
    // With the store failing, this way never gets as far as the lock: nothing navigates.
    bool failureStays = false;
};

// The login screen with a PIN stored: a start that finds no business in the file.
void onLogin(AccessTest& t) {
    // The PIN is stored only now, after the start, so the rows that use this helper leave it out
    // of their arrange step.
    t.storePin();
    ASSERT_TRUE(t.arrive(QStringLiteral("/desktop-login")));
}

// Runs every row twice, first with a working store and then with a failing one. Each run must stop
// at /unlock with no books shown, refuse what it should, and then let the right PIN through to the
// row's own target. Rows marked failureStays never reach the lock in the second round and end
// early.
TEST_F(AccessTest, EveryWayInShowsTheBooksOnlyAfterTheRightPin) {
    const WayIn ways[] = {
        {"start with a session",
         [](AccessTest& t) {
             t.storePin();
             t.addCompanies({"c1"});
             t.fakes.secureStore->values[CloudSyncService::accessTokenKey] = "tok";
             // A loopback address, so a sync tried with this token cannot leave the computer.
             t.fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = "http://127.0.0.1:9/api";
         },
         {}, "/dashboard"},
        {"start without a session (a business made here)",
         [](AccessTest& t) {
             t.storePin();
             t.addCompanies({"c1"});
             // A saved business but no access token: this is what makes it a start without a
             // session.
             t.saveAccounts({"c1"});
         },
         {}, "/dashboard"},
        {"restart after a restore (books, no session, no saved accounts)",
         [](AccessTest& t) {
             t.storePin();
             t.addCompanies({"r1", "r2"});
         },
         {}, "/dashboard"},
        {"the login screen's offline link", {},
         [](AccessTest& t, bool) {
             onLogin(t);
             // The same call as in the next row. With no saved businesses it leads to
             // /onboarding/add, with three of them to /settings.
             t.login()->createOffline();
         },
         "/onboarding/add"},
        {"the three-business redirect", [](AccessTest& t) { t.saveAccounts({"a", "b", "c"}); },
         [](AccessTest& t, bool) {
             onLogin(t);
             t.login()->createOffline();
         },
         "/settings"},
        {"a saved business opened from the login screen", [](AccessTest& t) { t.saveAccounts({"a", "b"}); },
         [](AccessTest& t, bool) {
             onLogin(t);
             // Added only once the login screen is up: with a business already in the file, the
             // start would go to the lock instead, as the first rows show.
             t.addCompanies({"a", "b"});
             t.login()->openSaved(QStringLiteral("b"));
         },
         "/dashboard", true},
        {"the account switcher's switch", [](AccessTest& t) { t.saveAccounts({"a", "b"}); },
         [](AccessTest& t, bool) {
             onLogin(t);
             t.addCompanies({"a", "b"});
             auto* switcher = AccountSwitcherSheet::show(t.router().currentPage(), t.cells());
             // With a failing store the two tiles may never come, so the wait also ends when
             // failWith is set.
             ASSERT_TRUE(waitUntil([&] { return switcher->tiles().size() == 2 || t.fakes.secureStore->failWith; }));
             // Built by hand rather than taken from a tile, so that the switch is also tried in
             // the failing round, where the list may be empty.
             AccountProfile b;
             b.companyId = b.userId = QStringLiteral("b");
             b.displayName = QStringLiteral("Shop b");
             switcher->handleSwitchAccount(b, false);
         },
         "/dashboard", true},
        {"the account switcher's add",
         [](AccessTest& t) {
             t.saveAccounts({"a"});
             ASSERT_TRUE(t.server.listen());
             // The address is asked for only after listen() has succeeded. The HTTP override
             // installed below is taken out again by TearDown.
             t.fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = t.server.baseUrl();
             t.fakes.secureStore->values[CloudSyncService::userEmailKey] = "owner@shop.test";
             HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 3000}));
         },
         [](AccessTest& t, bool failing) {
             onLogin(t);
             // Runs the event loop until the coroutine ends, so the deferred store can answer
             // meanwhile.
             AddBusinessSheet* sheet = QCoro::waitFor(AddBusinessSheet::showFor(t.router().currentPage(), t.cells()));
             if (failing) {
                 EXPECT_EQ(sheet, nullptr);
                 // Leaves only this lambda. failureStays is false for this row, so the loop still
                 // expects the lock even though no sheet opened.
                 return;
             }
             ASSERT_NE(sheet, nullptr);
             sheet->nameField()->lineEdit()->setText(QStringLiteral("Branch 2"));
             sheet->passwordField()->lineEdit()->setText(QStringLiteral("branch-pass"));
             sheet->submit();
         },
         "/dashboard", true},
        {"a login with the e-mail and desktop password",
         [](AccessTest& t) {
             ASSERT_TRUE(t.server.listen());
             t.server.addAccount(QStringLiteral("owner@shop.test"), QStringLiteral("first-pass"), QJsonObject{{"name", "Shop a"}});
             t.fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = t.server.baseUrl();
             HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{3000, 3000}));
         },
         [](AccessTest& t, bool) {
             onLogin(t);
             t.login()->emailField()->lineEdit()->setText(QStringLiteral("owner@shop.test"));
             t.login()->passwordField()->lineEdit()->setText(QStringLiteral("first-pass"));
             // Counted just before the login, because the server may hold requests from earlier
             // rows. The 100 ms after the lock appears give a stray request time to show up.
             const qsizetype before = t.server.requests.size();
             t.login()->handleLogin();
             // Nothing of this computer's books went to the server before the PIN.
             ASSERT_TRUE(t.arrive(QStringLiteral("/unlock")));
             settle(100);
             EXPECT_EQ(t.server.requests.size(), before);
         },
         "/desktop-login"},
        {"a notification tap", {},
         [](AccessTest& t, bool) {
             onLogin(t);
             // The tapped page is the target: the PIN must lead to /invoices, not to the
             // dashboard.
             t.fakes.notifications->tap(QStringLiteral("/invoices"));
         },
         "/invoices"},
        {"a pause",
         [](AccessTest& t) {
             t.storePin();
             t.addCompanies({"c1"});
             t.saveAccounts({"c1"});
         },
         [](AccessTest& t, bool failing) {
             // The books have to be opened once before a pause can lock them. The store therefore
             // works up to /invoices and fails, if it should, only just before the pause. The
             // right PIN then leads back to /invoices.
             ASSERT_TRUE(t.arrive(QStringLiteral("/unlock")));
             t.storeFails(false);
             t.type(kPin);
             ASSERT_TRUE(t.arrive(QStringLiteral("/dashboard")));
             t.router().push(QStringLiteral("/invoices"));
             ASSERT_TRUE(t.arrive(QStringLiteral("/invoices")));
             t.storeFails(failing);
             t.fakes.lifecycle->pause();
         },
         "/invoices"},
    };
    for (const bool failing : {false, true}) {
        for (const WayIn& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (failing ? ", the store failing" : ""));
            // The test framework has already called SetUp once and will call TearDown once at the
            // end. Undoing first and setting up second keeps the pairs matched and gives each row
            // a fresh device.
            TearDown();
            SetUp();
            if (way.arrange) way.arrange(*this);
            // Set after arrange and before start, so the app meets the failure from its first
            // read. The pause row needs one good unlock first and switches the failure on itself.
            storeFails(failing && std::string(way.name) != "a pause");
            start();
            if (way.enter) way.enter(*this, failing);
            // A failed ASSERT inside a lambda or helper leaves only that function, so the test has
            // to stop itself here.
            if (HasFatalFailure()) return;

            if (failing && way.failureStays) {
                // Nothing opened: the way failed on the store and stayed where it was.
                settle(200);
                // That nothing happens cannot be waited for, so the loop gives it 200 ms and then
                // looks. The PIN steps below are skipped, as there is no lock to type into.
                EXPECT_FALSE(booksShown()) << router().currentLocation().toStdString();
                continue;
            }
            ASSERT_TRUE(arrive(QStringLiteral("/unlock"))) << router().currentLocation().toStdString();
            EXPECT_FALSE(booksShown());
            if (failing) {
                // The lock says why, and no PIN gets through while the store is out.
                ASSERT_TRUE(waitUntil([&] { return lock()->storeUnreadable(); }));
                EXPECT_TRUE(lock()->retryButton()->isVisible());
                EXPECT_FALSE(lock()->findChild<PinKey*>("pinKey2")->isEnabled());
                // The key above is disabled, but type() goes past the buttons, so this checks that
                // the screen itself refuses the right PIN.
                type(kPin);
                settle(50);
                EXPECT_EQ(router().currentPath(), QStringLiteral("/unlock"));
                lock()->retryButton()->click();  // still failing: still locked
                settle(50);
                EXPECT_TRUE(lock()->storeUnreadable());
                storeFails(false);
                lock()->retryButton()->click();
                // The notice must go after a retry that can read the store. The PIN typed below
                // then succeeds with the verifier that was there all along.
                ASSERT_TRUE(waitUntil([&] { return !lock()->storeUnreadable(); }));
            } else {
                type(QStringLiteral("1111"));
                // Waiting for the error shows that the wrong entry has been judged; checking the
                // path any earlier would prove nothing.
                ASSERT_TRUE(waitUntil([&] { return lock()->hasError(); }));
                EXPECT_EQ(router().currentPath(), QStringLiteral("/unlock"));
                EXPECT_FALSE(booksShown());
            }
            type(kPin);
            EXPECT_TRUE(arrive(way.target, 20000)) << router().currentLocation().toStdString();
            // The path alone is not enough: the e-mail login row ends on /desktop-login, the page
            // it began on, so the gate is asked as well.
            EXPECT_TRUE(cells().read(accessGateProvider)->isOpen());
        }
    }
}

// A widget the user could work with: shown, enabled, and taking clicks or keys.
bool usable(QWidget* w) {
    // Both answers include the parents: a widget inside a hidden or disabled container is not
    // usable, so the lock need not switch off each child.
    if (!w->isVisible() || !w->isEnabled()) return false;
    // Buttons, line edits and combo boxes count whatever their focus policy, since they still take
    // clicks. Other widgets count only if they can take the focus.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           w->focusPolicy() != Qt::NoFocus;
}

// For each kind of panel: unlock, open the panel over the dashboard, pause, and then look for
// anything usable outside the PIN pad, first among popups, dialogs and top-level windows, then
// inside the main window.
TEST_F(AccessTest, APauseWithAnyPanelOpenLeavesOnlyThePinPad) {
    struct Panel {
        const char* kind;
        std::function<void(AccessTest&, QWidget* page)> open;
        bool nested = false;  // runs its own event loop (exec): the pause comes from inside it
    };
    const Panel panels[] = {
        {"bottom sheet", [](AccessTest&, QWidget* page) { BottomSheet::open(page, new QPushButton(QStringLiteral("Switch"))); }},
        {"account switcher", [](AccessTest& t, QWidget* page) { AccountSwitcherSheet::show(page, t.cells()); }},
        {"confirm question",
         [](AccessTest&, QWidget* page) { confirmAction(page, QStringLiteral("Delete?"), QStringLiteral("Sure?"), QStringLiteral("Delete"), true); }},
        {"page overlay", [](AccessTest&, QWidget* page) { PageOverlay::push(page, new QPushButton(QStringLiteral("Scan"))); }},
        {"form dialog (Mark as paid)",
         [](AccessTest&, QWidget* page) {
             // open() returns at once, so the loop can send the pause itself. The dialog is on the
             // heap and deletes itself when closed.
             auto* dialog = new FormDialog(QStringLiteral("Mark as paid"), page);
             dialog->addWidget(new QLineEdit);
             dialog->addMainAction(QStringLiteral("Confirm Payment"), Qt::darkGreen);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
         }},
        {"dialog run with exec()",
         [](AccessTest&, QWidget* page) {
             QDialog dialog(page);
             // Gives the dialog something that would count as usable if it stayed open; the dialog
             // owns it.
             auto* field = new QLineEdit(&dialog);
             Q_UNUSED(field);
             // The answer of a dialog the lock closed is "rejected".
             EXPECT_EQ(dialog.exec(), QDialog::Rejected);
         },
         true},
        {"guided tour",
         [](AccessTest& t, QWidget* page) {
             ShowcaseHost::of(page)->start({{t.window->findChild<QWidget*>(QStringLiteral("Shell")), QStringLiteral("Your books")}});
         }},
        {"blocking wait", [](AccessTest&, QWidget* page) { BlockingDialog::open(page, QStringLiteral("Switching to Shop b...")); }},
        {"drop-down list",
         [](AccessTest&, QWidget* page) {
             // The open list is a popup, which the activePopupWidget check below must find gone.
             // The box itself stays on the page and must not be usable either.
             auto* box = new QComboBox(page);
             box->addItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
             box->show();
             box->showPopup();
         }},
        {"snack bar", [](AccessTest&, QWidget* page) { SnackBar::show(page, QStringLiteral("Switched to Shop b")); }},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.kind);
        TearDown();
        SetUp();
        storePin();
        addCompanies({"c1"});
        saveAccounts({"c1"});
        start();
        ASSERT_TRUE(arrive(QStringLiteral("/unlock")));
        type(kPin);
        ASSERT_TRUE(arrive(QStringLiteral("/dashboard")));
        // Taken while the dashboard is current; the panels open on it. It is not used again once
        // the lock has come.
        QWidget* page = router().currentPage();
        bool locked = false;
        if (panel.nested) {
            // Inside the dialog's own loop: the pause, then the lock, must end it.
            QTimer::singleShot(100, [&] {
                fakes.lifecycle->pause();
                locked = waitUntil([&] { return router().currentPath() == QStringLiteral("/unlock"); });
            });
            // A way out if the lock never closes the dialog: after 15 seconds it is ended as
            // Accepted, so the Rejected check fails instead of the test hanging.
            QTimer::singleShot(15000, [] {
                if (auto* open = QApplication::activeModalWidget()) qobject_cast<QDialog*>(open)->done(QDialog::Accepted);
            });
            panel.open(*this, page);
            ASSERT_TRUE(waitUntil([&] { return locked; }));
        } else {
            panel.open(*this, page);
            // Lets the panel finish opening, so the pause meets it on screen and not halfway.
            settle(100);
            fakes.lifecycle->pause();
            ASSERT_TRUE(arrive(QStringLiteral("/unlock")));
        }
        settle(100);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Tool tips are let through, since they offer nothing to use. ADD_FAILURE does not stop
        // the test, so every window left open is named in one run.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible() && !top->windowFlags().testFlag(Qt::ToolTip))
                ADD_FAILURE() << "still open: " << top->metaObject()->className() << " " << top->objectName().toStdString();
        UnlockScreen* pad = lock();
        ASSERT_NE(pad, nullptr);
        // The search goes through all levels of children, so it also finds widgets of the page
        // behind the lock. The pad and everything inside it are the only ones allowed.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (usable(w) && w != pad && !pad->isAncestorOf(w))
                ADD_FAILURE() << "usable beside the PIN pad: " << w->metaObject()->className() << " '"
                              << w->objectName().toStdString() << "'";
        // The PIN pad itself works, and leads back to the books.
        type(kPin);
        EXPECT_TRUE(arrive(QStringLiteral("/dashboard")));
    }
}

}  // namespace
}  // namespace kesto
