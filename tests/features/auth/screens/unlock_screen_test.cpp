/*
 * Drives the unlock screen with the PIN 1234 in a fake secure store and checks where a right PIN
 * leads, how wrong ones are counted and when the keypad is shut. Most tests enter through the
 * router, by go or push to /unlock, then type and wait for the outcome, because the PIN check may
 * finish on a later turn of the event loop. The PIN service and the failure count live in the same
 * fake store, so a second screen meets the state the first one left. Layout and picture checks
 * build the screen directly instead. Those that change the theme or the language put it back,
 * since both are shared by the whole process.
 */
#include "features/auth/screens/unlock_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/notification_service.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/pin_pad.h"
#include "kesto_test.h"
#include "screenshot.h"
#include "wait.h"

#include <QApplication>
#include <QLabel>
#include <QAbstractButton>
#include <QStyle>
#include <QTest>
#include <tuple>

using namespace kesto;
using namespace kesto::testing;

namespace {

// Given both to the stored PIN's verifier and to the service that checks against it; a low count
// keeps the checks quick.
constexpr int testIterations = 1000;

class UnlockScreenTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        // Several tests compare English texts word for word, so the language must not depend on
        // what ran before.
        AppLocalization::instance().setLanguage(QStringLiteral("en"));
        // "1234" is the right PIN in this file; only the verifier made from it is stored.
        fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(QStringLiteral("1234"), testIterations);
        notifications = std::make_unique<NotificationService>();
        // The container receives plain pointers to the preferences and the notification service
        // and does not own them, so both must outlive it.
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(notifications.get()),
            pinLockServiceProvider.overrideWith([](CellRef ref) {
                return std::make_shared<PinLockService>(*ref.watch(secureStorageProvider), testIterations);
            })});
    }
    void TearDown() override {
        // The container goes first because it still points at the notification service.
        cells.reset();
        notifications.reset();
        KestoTest::TearDown();
    }
    AppRouter& router() { return *cells->read(routerProvider); }
    // A failed ASSERT returns from this helper only, not from the test that called it.
    void arrive(const QString& path) {
        ASSERT_TRUE(waitUntil([&] { return router().currentPath() == path; })) << router().currentPath().toStdString();
    }
    UnlockScreen* unlock() {
        arrive(QStringLiteral("/unlock"));
        // Gives null when the current page is of another type, so the pointer needs a check
        // wherever arrival is in doubt.
        return qobject_cast<UnlockScreen*>(router().currentPage());
    }
    // Keys go to the screen itself, as there is no text field to focus.
    void type(UnlockScreen* screen, const char* keys) { QTest::keyClicks(screen, QString::fromLatin1(keys)); }
    // The count is kept as text; an empty string means that no wrong PIN is on record.
    QString failures() { return fakes.secureStore->values.value(PinLockService::failedAttemptsKey); }

    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<CellContainer> cells;
};

// The order of choice is the extra, then a waiting payload, then the page below, then /dashboard.
// An invalid QVariant is no extra, so the payload is used up. An empty string does count as an
// extra: the lock returns to the page below and the payload keeps waiting. An extra of "/unlock"
// would lead back to the lock, so it ends at /dashboard.
TEST_F(UnlockScreenTest, RightPinGoesToTheTarget) {
    struct Case {
        const char* name;
        const char* below;  // the page the lock was pushed over, or nullptr for a fresh start
        QVariant extra;
        std::optional<QString> pending;
        const char* arrival;
        bool pendingLeft;
    } cases[] = {
        {"extra from the splash screen", nullptr, QString("/dashboard"), QString("/notifications"), "/dashboard", true},
        {"pending payload without an extra", "/settings", QVariant(), QString("/notifications"), "/notifications", false},
        {"background lock pops back", "/settings", QVariant(), std::nullopt, "/settings", false},
        {"extra /unlock, nothing below", nullptr, QString("/unlock"), std::nullopt, "/dashboard", false},
        {"empty extra keeps the payload waiting", "/reports", QString(""), QString("/notifications"), "/reports", true},
        {"payload that is no route", "/settings", QVariant(), QString("https://evil.example/"), "/settings", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one notification service, so a payload left waiting by the case before
        // is dropped first.
        notifications->consumePendingPayload();
        if (c.pending) notifications->setPendingPayload(*c.pending);
        if (c.below) {
            router().go(QString::fromLatin1(c.below));
            // The page below must be in place before the lock is pushed over it, or there would be
            // nothing to pop back to.
            arrive(QString::fromLatin1(c.below));
            router().push(QStringLiteral("/unlock"), c.extra);
        } else {
            router().go(QStringLiteral("/unlock"), c.extra);
        }
        UnlockScreen* screen = unlock();
        ASSERT_TRUE(screen);
        type(screen, "1234");
        arrive(QString::fromLatin1(c.arrival));
        // Shows whether unlocking took the payload. One that is no route is taken as well, though
        // it is not followed: the case ends at /settings with nothing left.
        EXPECT_EQ(notifications->consumePendingPayload().has_value(), c.pendingLeft);
    }
}

TEST_F(UnlockScreenTest, FifthDigitIsIgnoredAndTheCheckRunsOnce) {
    // Answers come on a later turn, as the keychain's do: the fifth digit surely arrives while
    // the check still runs (an at-once store can finish it inside the fourth key press).
    fakes.secureStore->deferred = true;
    router().go(QStringLiteral("/unlock"));
    UnlockScreen* screen = unlock();
    QTest::mouseClick(screen->findChild<PinKey*>("pinKey9"), Qt::LeftButton);
    // The first backspace removes the clicked 9, the second meets an empty entry.
    screen->onDelete();
    screen->onDelete();  // backspace on an empty entry does nothing
    EXPECT_EQ(screen->enteredPin(), QString());
    type(screen, "999");
    EXPECT_TRUE(failures().isEmpty());  // nothing checked before the fourth digit
    // The 9 completes 9999 and starts the check; the 5 is the fifth digit.
    type(screen, "95");
    ASSERT_TRUE(waitUntil([&] { return screen->hasError(); }));
    // Leaves time for a second check, which would raise the count to 2.
    settle();
    EXPECT_EQ(failures(), QStringLiteral("1"));
    EXPECT_EQ(screen->enteredPin(), QString());
    EXPECT_EQ(screen->findChild<PinDots*>()->error(), true);
    EXPECT_EQ(screen->findChild<QLabel*>("unlockMessage")->text(), QStringLiteral("Wrong PIN"));

    type(screen, "1");  // the next digit leaves the error state
    EXPECT_FALSE(screen->hasError());
    EXPECT_EQ(screen->findChild<PinDots*>()->filled(), 1);
}

TEST_F(UnlockScreenTest, WaitsAfterFiveWrongPinsAcrossARestart) {
    router().go(QStringLiteral("/unlock"), QString("/dashboard"));
    UnlockScreen* screen = unlock();
    for (int i = 1; i <= 5; ++i) {
        type(screen, "0000");
        // Both waits are needed before the next round: digits typed while a check still runs are
        // ignored, and the entry would then fall short of four.
        ASSERT_TRUE(waitUntil([&] { return failures() == QString::number(i); }));
        ASSERT_TRUE(waitUntil([&] { return screen->enteredPin().isEmpty(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));
    // The fake clock stands still, so the full 30 seconds are still shown.
    EXPECT_EQ(screen->findChild<QLabel*>("unlockMessage")->text(), QStringLiteral("Too many wrong PINs. Try again in 0:30."));
    EXPECT_FALSE(screen->findChild<PinKey*>("pinKey1")->isEnabled());
    type(screen, "1234");  // ignored while waiting
    EXPECT_EQ(screen->enteredPin(), QString());

    // A new screen (as after a restart) still waits.
    router().go(QStringLiteral("/unlock"), QString("/dashboard"));
    // The path was already /unlock, so waiting for it alone would hand back the old screen. Only a
    // different page pointer shows that the new one is there.
    ASSERT_TRUE(waitUntil([&] { return router().currentPage() != screen; }));
    screen = unlock();
    ASSERT_TRUE(waitUntil([&] { return screen->isWaiting(); }));

    // Moves exactly to the end of the wait; the screen has to notice this by itself and enable the
    // keys again.
    fakes.clock->current = fakes.clock->current.addSecs(30);
    ASSERT_TRUE(waitUntil([&] { return !screen->isWaiting(); }));
    EXPECT_TRUE(screen->findChild<PinKey*>("pinKey1")->isEnabled());
    type(screen, "1234");
    arrive(QStringLiteral("/dashboard"));
    // A right PIN removes the count, so later mistakes start again from one.
    EXPECT_FALSE(fakes.secureStore->values.contains(PinLockService::failedAttemptsKey));
}

TEST_F(UnlockScreenTest, Screenshots) {
    const struct {
        const char* name;
        bool dark;
        const char* language;
        const char* typed;
    } shots[] = {
        {"unlock_light", false, "en", "12"},
        {"unlock_dark", true, "en", "12"},
        {"unlock_wrong_light", false, "en", "0000"},
        {"unlock_arabic_dark", true, "ar", "1"},
    };
    for (const auto& s : shots) {
        NeumorphicTheme::setDark(s.dark);
        NeumorphicTheme::apply(*qApp);
        AppLocalization::instance().setLanguage(QString::fromLatin1(s.language));
        UnlockScreen screen(*cells, QVariant(), {});
        screen.resize(1100, 760);
        screen.show();
        QTest::keyClicks(&screen, QString::fromLatin1(s.typed));
        // Only four digits set off a check. The shorter entries are pictured half typed and have
        // no error to wait for.
        if (QByteArray(s.typed).size() == 4) {
            ASSERT_TRUE(waitUntil([&] { return screen.hasError(); }));
        }
        settle(200);
        EXPECT_FALSE(saveScreenshot(screen, QString::fromLatin1(s.name)).isEmpty());
    }
    // The theme is applied to the whole application and would carry over into later tests.
    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
}

// "Enter PIN" and "Wrong PIN" stand on the reading side of the pad's column: left in English,
// right in Arabic.
TEST_F(UnlockScreenTest, TheHeadingAndTheWrongPinLineStandOnTheReadingSide) {
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        AppLocalization::instance().setLanguage(QString::fromLatin1(language));
        UnlockScreen screen(*cells, QVariant(), {});
        screen.resize(1100, 760);
        screen.show();
        // A wrong PIN is entered so that the message line has a text to measure.
        QTest::keyClicks(&screen, QStringLiteral("0000"));
        ASSERT_TRUE(waitUntil([&] { return screen.hasError(); }));
        settle(50);
        QWidget* pad = screen.findChild<PinPad*>();
        ASSERT_NE(pad, nullptr);
        for (const char* name : {"unlockTitle", "unlockMessage"}) {
            auto* label = screen.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_FALSE(label->text().isEmpty()) << name;
            // Both positions are mapped to the screen, because x() alone is relative to each
            // widget's own parent.
            EXPECT_EQ(label->mapTo(&screen, QPoint(0, 0)).x(), pad->mapTo(&screen, QPoint(0, 0)).x()) << name;
            EXPECT_EQ(label->width(), pad->width()) << name;
            // The label has to be over 20 pixels wider than its text; in a tight label, left and
            // right alignment would look the same.
            EXPECT_GT(label->width(), label->fontMetrics().horizontalAdvance(label->text()) + 20) << name;
            // Qt mirrors AlignLeft in a right-to-left widget, so the stored flag alone does not
            // tell the side. visualAlignment gives the side that is seen.
            const Qt::Alignment seen = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
            EXPECT_TRUE(seen & (QByteArray(language) == "ar" ? Qt::AlignRight : Qt::AlignLeft)) << name;
        }
        if (QByteArray(language) == "ar") {
            EXPECT_FALSE(saveScreenshot(screen, QStringLiteral("unlock_wrong_arabic")).isEmpty());
        }
    }
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
}

// A store that cannot be read may hold a PIN: the lock stays, says why, offers to ask again,
// and opens only once the store answers and the right PIN is in.
TEST_F(UnlockScreenTest, AStoreThatCannotBeReadKeepsTheLockAndSaysWhy) {
    // Set before the route is entered, so the screen's very first read of the store fails.
    fakes.secureStore->failWith = SecureStoreError(7, QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY"));
    router().go(QStringLiteral("/unlock"), QString("/dashboard"));
    UnlockScreen* screen = unlock();
    ASSERT_TRUE(waitUntil([&] { return screen->storeUnreadable(); }));
    EXPECT_EQ(screen->findChild<QLabel*>("unlockMessage")->text(), tx("pin_store_unreadable"));
    EXPECT_TRUE(screen->findChild<QLabel*>("unlockDetail")->text().contains(QStringLiteral("Cannot autolaunch D-Bus")));
    EXPECT_FALSE(screen->findChild<PinKey*>("pinKey1")->isEnabled());
    // Even the right PIN must lead nowhere while the store cannot be read.
    type(screen, "1234");
    settle(50);
    EXPECT_EQ(router().currentPath(), QStringLiteral("/unlock"));
    // Asking again while the store still fails must leave the lock as it was.
    screen->retryButton()->click();
    settle(50);
    EXPECT_TRUE(screen->storeUnreadable());

    // The first element spells out std::tuple so that the list's type can be deduced; the plain
    // braces after it convert to that type.
    for (const auto& [name, dark, language] : {std::tuple{"unlock_store_unreadable_light", false, "en"},
                                               {"unlock_store_unreadable_dark", true, "en"},
                                               {"unlock_store_unreadable_arabic", false, "ar"}}) {
        NeumorphicTheme::setDark(dark);
        NeumorphicTheme::apply(*qApp);
        AppLocalization::instance().setLanguage(QString::fromLatin1(language));
        // A separate screen for the picture. The routed one stays in place and is used again
        // below.
        UnlockScreen shot(*cells, QVariant(), {});
        shot.resize(1100, 760);
        shot.show();
        ASSERT_TRUE(waitUntil([&] { return shot.storeUnreadable(); }));
        settle(200);
        EXPECT_FALSE(saveScreenshot(shot, QString::fromLatin1(name)).isEmpty());
    }
    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
    AppLocalization::instance().setLanguage(QStringLiteral("en"));

    // The store works from here on, but the routed screen learns of it through the retry button.
    fakes.secureStore->failWith.reset();
    screen->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->storeUnreadable(); }));
    EXPECT_TRUE(screen->findChild<PinKey*>("pinKey1")->isEnabled());
    type(screen, "1234");
    arrive(QStringLiteral("/dashboard"));
    EXPECT_TRUE(cells->read(accessGateProvider)->isOpen());
}

// With no PIN stored there is nothing to ask: the lock opens the gate and goes on at once.
TEST_F(UnlockScreenTest, NoPinStoredGoesOnAtOnce) {
    // SetUp stored a PIN, so it has to go before the lock is entered.
    fakes.secureStore->values.remove(PinLockService::pinKey);
    router().go(QStringLiteral("/unlock"), QString("/reports"));
    arrive(QStringLiteral("/reports"));
    EXPECT_TRUE(cells->read(accessGateProvider)->isOpen());
}

}  // namespace
