#include "app_main.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/data/pin_lock_service.h"
#include "features/auth/screens/unlock_screen.h"
#include "data_file_helper.h"
#include "kesto_test.h"
#include "screenshot.h"
#include "shared/widgets/showcase_host.h"
#include "wait.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class MainAppTest : public testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        fakes.secureStore->deferred = true;  // the keychain answers later, as the real one does
    }
    void start() {
        service = std::make_unique<NotificationService>();
        service->initialize();
        window = std::make_unique<QMainWindow>();
        // A cheap verifier: the lock's logic is under test here, not the key stretching.
        app = new MainApp(*window, fakes.preferences.get(), service.get(),
                          {pinLockServiceProvider.overrideWith([this](CellRef) {
                              return std::make_shared<PinLockService>(*fakes.secureStore, 1000);
                          })});
    }
    // As after a start that found no PIN, or after the right one: the books may show.
    void openGate() { gate().open(); }
    AccessGate& gate() { return *app->cells().read(accessGateProvider); }
    void TearDown() override {
        std::shared_ptr<AppDatabase> db =
            app && app->cells().exists(databaseProvider) ? app->cells().read(databaseProvider) : nullptr;
        window.reset();
        if (db) waitUntil([&] { return db.use_count() == 1; });
        db.reset();
        service.reset();
        AppLocalization::instance().setLanguage("en");
        KestoTest::TearDown();
    }
    void setPin(const std::optional<QString>& pin) {
        auto lock = app->cells().read(pinLockServiceProvider);
        if (pin)
            await(lock->setPin(*pin));
        else
            await(lock->removePin());
    }
    AppRouter& router() { return app->router(); }
    void enterPin(const QString& pin) {
        auto* screen = qobject_cast<UnlockScreen*>(router().currentPage());
        ASSERT_NE(screen, nullptr) << router().currentLocation().toStdString();
        for (QChar digit : pin) screen->onKeyPress(digit);
    }

    std::unique_ptr<NotificationService> service;
    std::unique_ptr<QMainWindow> window;
    MainApp* app = nullptr;
};

TEST_F(MainAppTest, StartsOnSplashWithTitleOverlayAndLeftToRightInEveryLanguage) {
    fakes.preferences->setValue("app_language_locale", "ar");
    start();
    EXPECT_EQ(window->windowTitle(), "Kesto Business Manager");
    EXPECT_EQ(router().currentLocation(), "/splash");
    EXPECT_NE(window->findChild<ShowcaseHost*>(), nullptr);
    EXPECT_TRUE(window->centralWidget()->isAncestorOf(router().view()));
    // Stored Arabic: Arabic texts, an Arabic locale code, and still a left-to-right window.
    EXPECT_EQ(app->localeCode(), "ar");
    EXPECT_TRUE(isRTL());
    EXPECT_NE(tx("dashboard"), AppLocalization::getTranslations("en").value("dashboard"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);

    for (auto [name, code] : {std::pair{"English", "en"}, {"Spanish", "es"}, {"Urdu", "ur"}, {"Arabic", "ar"},
                              {"French", "fr"}, {"Klingon", "en"}}) {
        app->cells().notifier(languageProvider).setLanguage(name);
        EXPECT_EQ(app->localeCode(), code) << name;
        EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight) << name;
    }
}

TEST_F(MainAppTest, APauseLocksEverythingButTheLockTheStartAndTheFirstBusiness) {
    start();
    struct Case {
        const char* location;
        bool pin;
        bool locks;
    };
    const Case cases[] = {
        {"/desktop-login", true, true},    {"/settings/security", true, true}, {"/onboarding/add", true, true},
        {"/invoices/detail/3", true, true}, {"/unlock", true, false},          {"/unlock?x=1", true, false},
        {"/splash", true, false},           {"/", true, false},                {"/desktop-login", false, false},
        {"/dashboard", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.pin ? " with a PIN" : " without a PIN"));
        setPin(c.pin ? std::optional<QString>("2468") : std::nullopt);
        openGate();
        router().go(c.location);
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == c.location; }));
        fakes.lifecycle->pause();
        if (c.locks) {
            ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/unlock"; }));
            EXPECT_EQ(router().depth(), 2);  // pushed: the locked screen stays below
            EXPECT_FALSE(gate().isOpen());
            if (std::string(c.location) != "/desktop-login") {
                router().pop();  // no way back to the books but the PIN
                EXPECT_EQ(router().currentLocation(), "/unlock");
            }
            enterPin("2468");
            ASSERT_TRUE(waitUntil([&] { return router().depth() == 1; }));
        } else {
            settle(40);
            EXPECT_EQ(router().depth(), 1);
        }
        // "/" hands a newcomer on at once (replacing itself), so only the lock rule is seen there.
        if (std::string(c.location) != "/") {
            EXPECT_EQ(router().currentLocation(), c.location);
        }
        fakes.lifecycle->resume();
    }
    // A keychain that cannot be read locks as a PIN does, and says why on the lock.
    setPin("2468");
    openGate();
    router().go("/dashboard");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard"; }));
    fakes.secureStore->failWith = SecureStoreError(7, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    fakes.lifecycle->pause();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/unlock"; }));
    auto* lock = qobject_cast<UnlockScreen*>(router().currentPage());
    ASSERT_TRUE(waitUntil([&] { return lock->storeUnreadable(); }));
    EXPECT_FALSE(gate().isOpen());
    enterPin("2468");
    settle(40);
    EXPECT_EQ(router().currentLocation(), "/unlock");
}

TEST_F(MainAppTest, TappedNotificationsRouteAndAreConsumed) {
    start();
    openGate();
    router().go("/dashboard");
    fakes.notifications->tap("/invoices/detail/9");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/9"; }));
    EXPECT_EQ(router().depth(), 1);  // replaced, not pushed
    EXPECT_EQ(router().currentPath(), "/invoices/detail/9");
    EXPECT_EQ(service->consumePendingPayload(), std::nullopt);  // navigated: nothing stale left
    for (const char* empty : {"", "/"}) {
        router().go("/dashboard");
        fakes.notifications->tap(empty);
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; })) << empty;
    }
    // Several taps in a row are taken in order; the last one wins.
    fakes.notifications->tap("/expenses");
    fakes.notifications->tap("/purchases");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/purchases"; }));
    EXPECT_EQ(service->consumePendingPayload(), std::nullopt);

    // After a routed tap, a later lock and unlock returns to the locked screen, not to the tap.
    setPin("1357");
    fakes.notifications->tap("/reports");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/reports"; }));
    router().go("/banking");
    fakes.lifecycle->pause();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/unlock"; }));
    enterPin("1357");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/banking"; }));
    EXPECT_EQ(router().depth(), 1);
}

TEST_F(MainAppTest, ATapRestoresAndRaisesTheWindow) {
    start();
    openGate();
    router().go("/dashboard");
    window->show();
    window->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    ASSERT_TRUE(waitUntil([&] { return window->isMinimized(); }));
    fakes.notifications->tap("/invoices/detail/9");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/9"; }));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);  // back as it was, not resized

    window->hide();  // closed to the background
    fakes.notifications->tap("/expenses");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/expenses"; }));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainAppTest, ATapWhileLockedWaitsForThePin) {
    start();
    setPin("1357");
    for (const char* lockScreen : {"/unlock", "/splash"}) {
        SCOPED_TRACE(lockScreen);
        gate().shut();  // as whenever the lock shows
        router().go(lockScreen);
        fakes.notifications->tap("/purchases/detail/5");
        settle(60);
        EXPECT_EQ(router().currentLocation(), lockScreen);
    }
    // The unlock screen takes the waiting route once the right PIN is in.
    gate().shut();
    router().go("/unlock");
    fakes.notifications->tap("/purchases/detail/5");
    settle(60);
    enterPin("1357");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/purchases/detail/5"; }));
    EXPECT_EQ(service->consumePendingPayload(), std::nullopt);

    // Without a PIN the unlock and splash screens do not hold a tap back.
    setPin(std::nullopt);
    router().go("/splash");
    fakes.notifications->tap("/expenses");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/expenses"; }));
}

// A second start on the same data file (another copy is running, in a process of its own):
// a window says the program is already open, and the start ends there.
TEST_F(MainAppTest, ASecondStartSaysTheProgramIsAlreadyOpenAndEnds) {
    testing::DataFileHelper first({"open", root()});
    ASSERT_EQ(first.firstLine(), "open");
    const struct {
        const char *language, *title, *shot;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"en", "Kesto Business Manager is already open", "already_open_light", Qt::LeftToRight},
        {"ar", "Kesto Business Manager مفتوح بالفعل", "already_open_arabic", Qt::RightToLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        fakes.processExit->codes.clear();
        fakes.preferences->setValue("app_language_locale", c.language);
        QString title, text;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        // Answered as the user would, once it is up.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->objectName() != "alreadyOpenMessage") continue;
                answer.stop();
                title = box->text();
                text = box->informativeText();
                direction = box->layoutDirection();
                testing::saveScreenshot(*box, QString::fromLatin1(c.shot));
                box->accept();
            }
        });
        answer.start();
        window = std::make_unique<QMainWindow>();
        kesto::main(*window);
        EXPECT_EQ(fakes.processExit->codes, QList<int>{0});
        EXPECT_EQ(window->findChild<MainApp*>(), nullptr) << "nothing of the program started";
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(direction, c.direction);
        window.reset();
    }
    AppLocalization::instance().setLanguage("en");
}

}  // namespace
}  // namespace kesto
