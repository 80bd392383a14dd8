/*
 * Checks that the security screen turns the app lock on and off with mouse clicks and typed
 * digits, with the PIN kept in the fake secure store. flip carries most of a test: it clicks the
 * switch, answers the PIN dialogs one after another and waits for the closing message. The tests
 * then compare the switch, the screen's own state and the stored verifier, which have to agree.
 * The screen works on the fixture's cell container, so the container must be made first and
 * dropped last.
 */
#include "features/settings/screens/security_screen.h"

#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/pin_dialog.h"
#include "kesto_test.h"
#include "screenshot.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/toggle_switch.h"
#include "wait.h"

#include <QApplication>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;

namespace {

// Used both by the service under test and for the PINs that tests put into the store themselves.
constexpr int testIterations = 1000;
// An empty optional. In a list of answers flip takes it as a press on Cancel.
const std::optional<QString> cancelled;

class SecurityScreenTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        AppLocalization::instance().setLanguage(QStringLiteral("en"));
        // The lock service is rebuilt here only to pass testIterations; it still takes its storage
        // from secureStorageProvider.
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            pinLockServiceProvider.overrideWith([](CellRef ref) {
                return std::make_shared<PinLockService>(*ref.watch(secureStorageProvider), testIterations);
            })});
    }
    // The screen was built on *cells, so it has to go before the container does.
    void TearDown() override {
        screen.reset();
        cells.reset();
        KestoTest::TearDown();
    }
    void open() {
        screen = std::make_unique<SecurityScreen>(*cells);
        screen->resize(900, 640);
        screen->show();
        settle();
    }
    // Waits until a PIN dialog is visible and skips hidden ones left among the screen's children.
    // Returns null when none appears in time.
    PinDialog* dialog() {
        PinDialog* found = nullptr;
        waitUntil([&] {
            for (PinDialog* d : screen->findChildren<PinDialog*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // Flips the switch, answers the dialogs in turn (nullopt cancels one) and waits for the
    // message that ends the flow (none expected: a short settle).
    void flip(const std::vector<std::optional<QString>>& answers, const QString& expectedSnack) {
        // snack() reports a bar that is visible now. A leftover "Wrong PIN" from the previous flip
        // would satisfy the wait below before this flow has ended.
        for (SnackBar* bar : screen->window()->findChildren<SnackBar*>()) delete bar;
        QTest::mouseClick(screen->lockSwitch(), Qt::LeftButton);
        for (const auto& answer : answers) {
            PinDialog* d = dialog();
            ASSERT_TRUE(d) << "no PIN dialog";
            if (answer)
                QTest::keyClicks(d, *answer);
            else
                QTest::mouseClick(d->findChild<QWidget*>("pinDialogCancel"), Qt::LeftButton);
            // The next answer must not start before this dialog has closed, or dialog() could find
            // it again and type the confirmation into it. No Enter is sent: the last digit has to
            // close it.
            ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
        }
        if (expectedSnack.isEmpty()) {
            // With no message there is nothing to wait for, so the pause gives an unexpected one
            // time to appear.
            settle(200);
            EXPECT_EQ(snack(), QString());
        } else {
            EXPECT_TRUE(waitUntil([&] { return snack() == expectedSnack; }, 3000)) << snack().toStdString();
        }
    }
    QString snack() {
        for (SnackBar* bar : screen->window()->findChildren<SnackBar*>())
            if (bar->isVisible()) return bar->text();
        return {};
    }
    // What is stored is a verifier and not the PIN itself, so it is matched and not compared. An
    // empty or missing value counts as no PIN.
    bool storedPinIs(const QString& pin) {
        const auto stored = fakes.secureStore->values.value(PinLockService::pinKey);
        return !stored.isEmpty() && PinVerifier::matches(pin, stored);
    }

    std::unique_ptr<CellContainer> cells;
    std::unique_ptr<SecurityScreen> screen;
};

// Cancelling the confirmation ends like a mismatch, with the same message, while cancelling the
// first entry ends silently. Only two equal entries store anything.
TEST_F(SecurityScreenTest, SettingAPin) {
    const struct {
        const char* name;
        std::vector<std::optional<QString>> answers;
        QString snack;
        bool stored;
    } cases[] = {
        {"set and confirm", {QString("1234"), QString("1234")}, "PIN set successfully", true},
        {"mismatch", {QString("1234"), QString("4321")}, "Passwords do not match", false},
        {"confirmation cancelled", {QString("1234"), cancelled}, "Passwords do not match", false},
        {"first entry cancelled", {cancelled}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a PIN behind; without this the next one would open with the lock
        // already on.
        fakes.secureStore->values.clear();
        open();
        EXPECT_FALSE(screen->isPinSet());
        flip(c.answers, c.snack);
        EXPECT_EQ(storedPinIs(QStringLiteral("1234")), c.stored);
        // A refused setup must leave no entry at all, which the match above alone would not show.
        EXPECT_EQ(fakes.secureStore->values.contains(PinLockService::pinKey), c.stored);
        EXPECT_EQ(screen->isPinSet(), c.stored);
        EXPECT_EQ(screen->lockSwitch()->isOn(), c.stored);
        screen.reset();
    }
    // The start-up's next read of the PIN cell sees it.
    fakes.secureStore->values.clear();
    // Loaded before the PIN is set, so the value matched below cannot come from a first read: the
    // screen's change has to reach a cell that already had its answer.
    EXPECT_TRUE(waitUntil([&] { return !cells->read(appPinProvider).isLoading(); }));
    open();
    flip({QString("2580"), QString("2580")}, QStringLiteral("PIN set successfully"));
    // A value counts only when no reload is under way; otherwise the earlier answer might be the
    // one compared.
    ASSERT_TRUE(waitUntil([&] { return cells->read(appPinProvider).hasValue() && !cells->read(appPinProvider).isLoading(); }));
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("2580"), cells->read(appPinProvider).value().value_or(QString())));
}

TEST_F(SecurityScreenTest, DisablingNeedsTheRightPin) {
    // Stored before the screen opens, so the screen starts with the lock on and the switch leads
    // to disabling.
    fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(QStringLiteral("1234"), testIterations);
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->isPinSet(); }));
    EXPECT_TRUE(screen->lockSwitch()->isOn());

    // Cancelling is reported like a wrong PIN, and neither may touch the stored one.
    flip({cancelled}, QStringLiteral("Wrong PIN"));
    flip({QString("9999")}, QStringLiteral("Wrong PIN"));
    EXPECT_TRUE(storedPinIs(QStringLiteral("1234")));
    EXPECT_TRUE(screen->lockSwitch()->isOn());

    flip({QString("1234")}, QStringLiteral("App lock disabled"));
    EXPECT_FALSE(fakes.secureStore->values.contains(PinLockService::pinKey));
    EXPECT_FALSE(screen->lockSwitch()->isOn());
}

TEST_F(SecurityScreenTest, DisablingTakesTheSameBackOff) {
    fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(QStringLiteral("1234"), testIterations);
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->isPinSet(); }));
    // Four wrong entries get the plain message; the fifth, below, starts the wait.
    for (int i = 0; i < 4; ++i) flip({QString("0000")}, QStringLiteral("Wrong PIN"));
    // The remaining time can be compared exactly because the clock is the fake one, moved by hand
    // further down.
    const QString waiting = QStringLiteral("Too many wrong PINs. Try again in 0:30.");
    flip({QString("0000")}, waiting);
    // While waiting no dialog opens at all, and the lock stays on.
    flip({}, waiting);
    for (PinDialog* d : screen->findChildren<PinDialog*>()) EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(storedPinIs(QStringLiteral("1234")));

    // Exactly the announced 30 seconds: at the boundary the wait is already over and the right PIN
    // is accepted.
    fakes.clock->current = fakes.clock->current.addSecs(30);
    flip({QString("1234")}, QStringLiteral("App lock disabled"));
}

TEST_F(SecurityScreenTest, Screenshots) {
    fakes.secureStore->values[PinLockService::pinKey] = PinVerifier::create(QStringLiteral("1234"), testIterations);
    for (const bool dark : {false, true}) {
        NeumorphicTheme::setDark(dark);
        NeumorphicTheme::apply(*qApp);
        open();
        ASSERT_TRUE(waitUntil([&] { return screen->isPinSet(); }));
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        EXPECT_FALSE(saveScreenshot(*screen, QStringLiteral("security") + suffix).isEmpty());
        QTest::mouseClick(screen->lockSwitch(), Qt::LeftButton);
        PinDialog* d = dialog();
        ASSERT_TRUE(d);
        // Two of four digits, so the dialog stays open and is pictured half filled.
        QTest::keyClicks(d, QStringLiteral("12"));
        settle(100);
        EXPECT_FALSE(saveScreenshot(*d, QStringLiteral("security_pin_dialog") + suffix).isEmpty());
        d->cancel();
        settle();
        screen.reset();
    }
    // The loop ended with the dark theme and nothing has changed it since, hence the name of this
    // picture.
    AppLocalization::instance().setLanguage(QStringLiteral("ar"));
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->isPinSet(); }));
    EXPECT_FALSE(saveScreenshot(*screen, QStringLiteral("security_arabic_dark")).isEmpty());
    // Theme and language are set on shared objects that outlive this fixture, so they are put back
    // for the tests that follow.
    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
}

}  // namespace
