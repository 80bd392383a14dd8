/*
 * Drives the cloud sync screen against the fixture's sync server, through pairing, syncing,
 * failing, disconnecting and leaving midway. Tests that need a session call addCompany and signIn
 * before openScreen, so the screen finds the session as it loads; the pairing tests start with a
 * company alone. press empties the snack bars and clicks the main button, and waitSnack then picks
 * up the message of that press. Outcomes are read from the screen's accessors, the server's record
 * of requests and accounts, and the fake secure store.
 */
#include "features/settings/screens/cloud_sync_screen.h"

#include "cloud_screen_fixture.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/state_stack.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class CloudSyncScreenTest : public testing::CloudScreenTest {
protected:
    // Returns once the body shows its content or a message, so it also serves the page without a
    // business. The result of the wait is not asserted: a test that needs the content has to check
    // for it.
    CloudSyncScreen* openScreen(const QString& location = "/cloud-sync") {
        auto* s = open<CloudSyncScreen>(location);
        EXPECT_NE(s, nullptr);
        waitUntil([&] { return s->body()->isShowingContent() || !s->body()->message().isEmpty(); });
        return s;
    }
    // Writes to the table directly, past the screen. There is no WHERE, so the address lands on
    // every company row.
    void setCompanyEmail(const QString& email) { sql("UPDATE companies SET email = ?", {SqlValue::text(email)}); }
    // The old bars go before the click, or waitSnack would return at once with the message of an
    // earlier press.
    void press(CloudSyncScreen* s) {
        clearSnacks();
        s->mainButton()->click();
    }
    // Waits long enough for a request to the server to end. With no message it returns an empty
    // string, so the caller's comparison fails instead of reading a null bar.
    QString waitSnack() {
        waitUntil([&] { return lastSnack() != nullptr; }, 20000);
        return lastSnack() ? lastSnack()->text() : QString();
    }
};

TEST_F(CloudSyncScreenTest, PairingChecksThePasswordFirstThenTheEmailAndSendsNothingWhenEitherIsWrong) {
    addCompany();
    auto* s = openScreen("/settings/sync");
    ASSERT_TRUE(s->body()->isShowingContent());
    EXPECT_FALSE(s->isSignedIn());
    EXPECT_EQ(s->bannerText(), "Connect Shop to Cloud & PC");
    // A cloud on the banner, a laptop on the credentials, locks on the passwords.
    EXPECT_EQ(s->findChild<IconTile*>("bannerIcon")->icon(), AppIcon::CloudUpload);
    // A list and not a set, because the number of locks is checked below.
    QList<AppIcon> icons;
    for (IconTile* tile : s->findChildren<IconTile*>()) icons << tile->icon();
    EXPECT_TRUE(icons.contains(AppIcon::Laptop));
    EXPECT_EQ(icons.count(AppIcon::Lock), 2);  // the field and the signed-in box
    EXPECT_FALSE(icons.contains(AppIcon::Person));
    EXPECT_FALSE(icons.contains(AppIcon::Briefcase));
    EXPECT_EQ(s->mainButton()->text(), "ENABLE & SYNC SHOP TO CLOUD");
    EXPECT_EQ(s->lastSyncText(), "Not connected yet");
    // isVisibleTo asks whether the button would show if the screen did, so the answer comes from
    // the button's own state and not from the window's.
    EXPECT_FALSE(s->disconnectButton()->isVisibleTo(s));
    EXPECT_EQ(s->passwordField()->echoMode(), QLineEdit::Password);  // masked from the start

    struct Case {
        QString email, password, message;
    } cases[] = {
        {"not-an-email", "short", "Password must be at least 8 characters"},  // both wrong: the password speaks
        {"owner@green.pk", "  1234567  ", "Password must be at least 8 characters"},
        {"not-an-email", "long-enough-1", "Please enter a valid email address for your shop."},
        {"", "long-enough-1", "Please enter a valid email address for your shop."},  // and no company e-mail either
    };
    // The second row is 11 characters as typed but 7 without its outer spaces, so its refusal
    // shows that the length is taken from the trimmed text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
        s->emailField()->setText(c.email);
        s->passwordField()->setText(c.password);
        press(s);
        EXPECT_EQ(waitSnack(), c.message);
        EXPECT_FALSE(s->isBusy());
        EXPECT_EQ(s->passwordField()->text(), c.password);  // left as typed
    }
    // Looked at after all four presses: a refusal has to come from the screen itself, before
    // anything reaches the server.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(CloudSyncScreenTest, PairingWithTheCompanyEmailSignsInAndShowsTheCredentialsMasked) {
    addCompany();
    setCompanyEmail("owner@green.pk");
    auto* s = openScreen();
    ASSERT_TRUE(waitUntil([&] { return s->emailField()->text() == "owner@green.pk"; }));  // filled from the company
    // Pairing with an empty field has to fall back on the company's address; the account looked up
    // on the server further down proves it did.
    s->emailField()->clear();
    // The outer spaces are deliberate. The password copied later is expected without them.
    s->passwordField()->setText(" desk-pass-2026 ");
    press(s);
    // Checked straight after the click, with no wait: the busy state must be set inside the click
    // itself, or a second click could start another pairing.
    EXPECT_TRUE(s->isBusy());
    // A small turning ring before the progress text.
    EXPECT_TRUE(s->mainButton()->isBusy());
    EXPECT_EQ(s->mainButton()->shownText(), "Connecting shop to cloud & generating desktop access...");
    // The pointer is kept, so that the same ring can be checked as hidden once the pairing is
    // over.
    auto* ring = s->mainButton()->findChild<LoadingSpinner*>("buttonTextSpinner");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(s->mainButton()->isEnabled());
    EXPECT_FALSE(s->emailField()->isEnabled());
    const QString message = waitSnack();
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Success) << message.toStdString();
    // Waited for separately, since the signed-in view need not be there the moment the message
    // appears.
    ASSERT_TRUE(waitUntil([&] { return s->isSignedIn(); }, 10000));
    ASSERT_NE(server.account("owner@green.pk"), nullptr);  // the company's address was used

    EXPECT_EQ(s->bannerText(), "Live Cloud Sync Active");
    EXPECT_EQ(s->findChild<IconTile*>("bannerIcon")->icon(), AppIcon::CloudDone);
    EXPECT_EQ(s->mainButton()->shownText(), "SYNC NOW (PUSH & PULL)");
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(s->disconnectButton()->isVisibleTo(s));
    EXPECT_NE(s->lastSyncText(), "Not connected yet");
    // The form is 2026-06-15 10:00:00: no T, no fraction and no zone.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(s->lastSyncText()).hasMatch()) << s->lastSyncText().toStdString();
    // Masked: eight bullets whatever the length; copying gives the password itself.
    EXPECT_TRUE(s->isMasked());
    // The password has 14 characters, so eight bullets cannot come from counting them.
    EXPECT_EQ(s->shownPassword(), QString(8, QChar(0x2022)));
    EXPECT_EQ(s->eyeButton()->toolTip(), "Show Password");
    s->copyPasswordButton()->click();
    EXPECT_EQ(fakes.clipboard->value, "desk-pass-2026");
    EXPECT_EQ(lastSnack()->text(), "Password copied to clipboard!");
    s->eyeButton()->click();
    EXPECT_EQ(s->shownPassword(), "desk-pass-2026");
    EXPECT_EQ(s->eyeButton()->toolTip(), "Hide Password");
    s->copyEmailButton()->click();
    EXPECT_EQ(fakes.clipboard->value, "owner@green.pk");
}

TEST_F(CloudSyncScreenTest, SyncNowSucceedsAndFailsAgainstTheServer) {
    addCompany();
    signIn();
    auto* s = openScreen();
    ASSERT_TRUE(waitUntil([&] { return s->isSignedIn(); }));
    EXPECT_EQ(s->lastSyncText(), "Not synced yet");  // signed in, never synced: not "Just now"
    press(s);
    EXPECT_EQ(s->mainButton()->shownText(), "Syncing data with cloud...");
    waitSnack();
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Success);
    ASSERT_TRUE(waitUntil([&] { return s->lastSyncText() != "Not synced yet"; }));

    // Scripted only after the first sync has succeeded, so the same screen meets the normal answer
    // first and the failure second.
    server.script("/api/sync", {500, R"({"success":false,"message":"database is down"})"});
    press(s);
    waitSnack();
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Error);
    // A failed sync must leave the button usable for another try.
    EXPECT_FALSE(s->isBusy());
    EXPECT_TRUE(s->mainButton()->isEnabled());
}

TEST_F(CloudSyncScreenTest, ASecureStoreFailureEndsTheBusyStateAndIsShown) {
    addCompany();
    signIn();
    auto* s = openScreen();
    ASSERT_TRUE(waitUntil([&] { return s->isSignedIn(); }));
    // Set only once the screen is signed in, so that the failure hits the sync and not the login
    // or the loading of the screen.
    fakes.secureStore->failWith = SecureStoreError(7, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    press(s);
    const QString shown = waitSnack();
    EXPECT_FALSE(s->isBusy());
    EXPECT_EQ(lastSnack()->kind(), SnackBar::Kind::Error);
    EXPECT_TRUE(shown.contains("Cannot autolaunch D-Bus")) << shown.toStdString();
}

TEST_F(CloudSyncScreenTest, DisconnectKeepsTheEmailAndEmptiesThePassword) {
    addCompany();
    signIn();
    auto* s = openScreen();
    ASSERT_TRUE(waitUntil([&] { return s->isSignedIn(); }));
    clearSnacks();
    s->findChild<QToolButton*>("disconnectButton")->click();
    answer(false);
    // Nothing is expected to happen after Cancel, so there is no state to wait for; the pause
    // gives a wrong disconnect time to show.
    settle(100);
    EXPECT_TRUE(s->isSignedIn());
    s->findChild<QToolButton*>("disconnectButton")->click();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return !s->isSignedIn(); }));
    EXPECT_EQ(waitSnack(), "Disconnected from cloud sync.");
    EXPECT_EQ(s->lastSyncText(), "Not connected yet");
    EXPECT_EQ(s->emailField()->text(), "owner@green.pk");
    EXPECT_TRUE(s->passwordField()->text().isEmpty());
    // Emptying the field is not enough: the password must be gone from the store too.
    EXPECT_FALSE(fakes.secureStore->values.contains(CloudSyncService::desktopPasswordKey));
}

TEST_F(CloudSyncScreenTest, LeavingDuringASyncShowsNothingAndDoesNotCrash) {
    addCompany();
    signIn();
    auto* s = openScreen();
    ASSERT_TRUE(waitUntil([&] { return s->isSignedIn(); }));
    // The reply is held back by 800, under the fixture's deadline of 2500, so the screen is left
    // while the request runs and the sync still succeeds.
    server.script("/api/sync", testing::ScriptedReply::late(
                                   200, R"({"success":true,"data":{"pull":{},"syncedAt":"2026-06-15T10:00:00.000Z"}})", 800));
    press(s);
    router().go("/dashboard");
    ASSERT_TRUE(waitUntil([&] { return server.events.contains("answered /api/sync"); }, 20000));
    // The stored time shows that the client handled the reply after the screen was left. Only from
    // then on does a missing snack bar prove anything.
    ASSERT_TRUE(waitUntil([&] { return fakes.secureStore->values.contains(CloudSyncService::lastSyncAtKey); }, 5000));
    settle(300);
    EXPECT_EQ(lastSnack(), nullptr);
}

// No addCompany here: the screen opens without a business to sync.
TEST_F(CloudSyncScreenTest, WithoutABusinessOnlyTheReloadIsOffered) {
    auto* s = openScreen();
    ASSERT_TRUE(waitUntil([&] { return s->reloadButton()->isVisible(); }));
    EXPECT_FALSE(s->mainButton()->isVisible());
}

TEST(CloudSyncLastSync, StoredTimesShowAsStored) {
    EXPECT_EQ(CloudSyncScreen::lastSyncLabel(QString("2025-03-07T09:05:33.120Z"), true), "2025-03-07 09:05:33");
    // The offset is dropped and not applied: converted to UTC this would read 04:05:33. The flag
    // is false, yet a stored time still wins; it only picks the text when there is none.
    EXPECT_EQ(CloudSyncScreen::lastSyncLabel(QString("2025-03-07T09:05:33+05:00"), false), "2025-03-07 09:05:33");
    EXPECT_EQ(CloudSyncScreen::lastSyncLabel(std::nullopt, true), "Not synced yet");
    EXPECT_EQ(CloudSyncScreen::lastSyncLabel(std::nullopt, false), "Not connected yet");
    // An empty stored string counts as no time at all.
    EXPECT_EQ(CloudSyncScreen::lastSyncLabel(QString(""), true), "Not synced yet");
}

TEST_F(CloudSyncScreenTest, Screenshots) {
    addCompany();
    setCompanyEmail("owner@green.pk");
    // Every builder here starts from the dashboard, so no shot depends on the page left open by
    // the one before.
    shootLooks("cloud_sync_signed_out", [&]() -> QWidget* {
        router().go("/dashboard");
        return openScreen();
    });
    shootLooks("cloud_sync_error", [&]() -> QWidget* {
        router().go("/dashboard");
        clearSnacks();
        auto* s = openScreen();
        s->passwordField()->setText("short");
        press(s);
        waitSnack();
        return s;
    });
    // Comes after the signed-out and error shots, which need a screen without a session.
    signIn("owner@green.pk");
    shootLooks("cloud_sync_signed_in", [&]() -> QWidget* {
        router().go("/dashboard");
        clearSnacks();
        auto* s = openScreen();
        waitUntil([&] { return s->isSignedIn(); });
        return s;
    });
    shootLooks("cloud_sync_busy", [&]() -> QWidget* {
        router().go("/dashboard");
        clearSnacks();
        auto* s = openScreen();
        waitUntil([&] { return s->isSignedIn(); });
        // A server that does not answer holds the sync in its busy state while the picture is
        // taken. It is scripted inside the builder, so a repeated run gets its own silent reply.
        server.script("/api/sync", testing::ScriptedReply::silence());
        press(s);
        return s;
    });
}

}  // namespace
}  // namespace kesto
