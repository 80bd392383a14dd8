/*
 * Signs in through the cloud login dialog by keyboard and mouse against a scripted shop server,
 * then checks what the user sees and which business becomes active. Each test opens the dialog
 * from the onboarding form, fills in the two fields and waits for either a snack bar or the end of
 * the busy state. A login that got through ends in a snack bar on the form's window, green or red
 * depending on the sync, while a refused one stays inside the dialog.
 */
#include "features/onboarding/widgets/cloud_login_dialog.h"

#include "features/auth/data/account_providers.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "shop_server_test.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/text_input_field.h"

#include <QLineEdit>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;

namespace {

// The plain business form's cloud login, on a form that is not routed (so it never forwards).
class CloudLoginDialogTest : public ShopServerTest {
protected:
    // The base class goes first because the form is built on its cells. The shop added here has
    // the password that the successful logins type.
    void SetUp() override {
        ShopServerTest::SetUp();
        addShop(QStringLiteral("secret"));
        form = std::make_unique<OnboardingScreen>(*cells, false);
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override {
        // The form was built on the cells of the base class, so it has to be gone before those are
        // torn down.
        form.reset();
        ScreenTest::TearDown();
    }
    CloudLoginDialog* openDialog() {
        form->showCloudLoginDialog();
        // Gives null when no dialog was opened, so the callers assert before using it.
        return form->findChild<CloudLoginDialog*>();
    }
    // Searches from the window, since the bar need not be a child of the form itself. Hidden bars
    // are skipped, and of several visible ones the last found is returned.
    SnackBar* shownSnack() {
        SnackBar* found = nullptr;
        for (SnackBar* bar : form->window()->findChildren<SnackBar*>())
            if (bar->isVisible()) found = bar;
        return found;
    }
    // The text is typed into the fields without clearing them, so they must be empty beforehand.
    // The click starts the sign-in and returns before its result is known; callers wait for that
    // themselves.
    void logIn(CloudLoginDialog* dialog, const QString& email, const QString& password) {
        QTest::keyClicks(dialog->emailField()->lineEdit(), email);
        QTest::keyClicks(dialog->passwordField()->lineEdit(), password);
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    }

    std::unique_ptr<OnboardingScreen> form;
};

TEST_F(CloudLoginDialogTest, ALoginBringsTheBusinessAndWelcomesInGreen) {
    CloudLoginDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Sign in to restore & sync your business"));
    // A click with both fields empty is answered at once, without a wait, so this check happens
    // before any request could have returned.
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Please enter both email and password."));

    logIn(dialog, QStringLiteral("shop@example.com"), QStringLiteral("secret"));
    EXPECT_TRUE(dialog->isBusy());
    // On a timeout the dialog's own error text is printed, which usually tells why no snack bar
    // came.
    ASSERT_TRUE(waitUntil([&] { return shownSnack() != nullptr; }, 20000)) << dialog->errorText().toStdString();
    EXPECT_TRUE(shownSnack()->text().startsWith(QStringLiteral("\U0001F389 Welcome back! "))) << shownSnack()->text().toStdString();
    EXPECT_EQ(shownSnack()->kind(), SnackBar::Kind::Success);
    // The active id is the one the server holds for the shop, not one made up locally, and the
    // store and the cell must agree on it.
    EXPECT_EQ(fakes.secureStore->values.value(AccountService::activeAccountIdKey), QStringLiteral("srv-company"));
    EXPECT_EQ(cells->read(activeCompanyIdProvider).id, QStringLiteral("srv-company"));
}

// A login that worked followed by a sync that failed is not dressed up as a success.
TEST_F(CloudLoginDialogTest, AFailedSyncAfterTheLoginIsShownAsAFailure) {
    CloudLoginDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The reply is scripted for the sync path alone, so the login before it still succeeds.
    server.script(QStringLiteral("/api/sync"), ScriptedReply{500, R"({"success":false,"message":"Database is down"})"});
    logIn(dialog, QStringLiteral("shop@example.com"), QStringLiteral("secret"));
    ASSERT_TRUE(waitUntil([&] { return shownSnack() != nullptr; }, 20000)) << dialog->errorText().toStdString();
    EXPECT_TRUE(shownSnack()->text().startsWith(QStringLiteral("\U0001F389 Welcome back! "))) << shownSnack()->text().toStdString();
    // The text opens with the same welcome as after a full success, so the kind of the bar is what
    // tells the two apart.
    EXPECT_EQ(shownSnack()->kind(), SnackBar::Kind::Error);
}

TEST_F(CloudLoginDialogTest, AWrongPasswordStaysInTheDialog) {
    CloudLoginDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    logIn(dialog, QStringLiteral("shop@example.com"), QStringLiteral("nope"));
    // The dialog is also idle before a login begins, so this wait relies on the click in logIn
    // having set the busy state already.
    ASSERT_TRUE(waitUntil([&] { return !dialog->isBusy(); }, 20000));
    EXPECT_FALSE(dialog->errorText().isEmpty());
    EXPECT_EQ(dialog->statusText(), QStringLiteral("Sign in failed. Please try again."));
    EXPECT_TRUE(dialog->isVisible());
    // The button must be usable again after the refusal, or the user could not correct the
    // password and retry.
    EXPECT_TRUE(dialog->loginButton()->isEnabled());
    EXPECT_EQ(shownSnack(), nullptr);
}

// The shared login form in the dialog: error box, e-mail, password with its lock and eye.
TEST_F(CloudLoginDialogTest, Screenshots) {
    shootLooks(QStringLiteral("cloud_login_dialog"), [&]() -> QWidget* {
        // A dialog left from an earlier look would be found first by openDialog, so it is deleted;
        // deleting null does nothing. The click on empty fields then puts the error box into the
        // picture.
        delete form->findChild<CloudLoginDialog*>();
        CloudLoginDialog* dialog = openDialog();
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
        return dialog;
    });
}

}  // namespace
