// The login form the login screen and the business form's cloud dialog share: what each setup
// sends, when the server's business is made active, the gate before the sign-in, the eye, and
// a sign-in that outlives its form (or not).
#include "features/auth/widgets/login_form.h"

#include "features/auth/data/account_providers.h"
#include "shop_server_test.h"
#include "shared/widgets/text_input_field.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;

namespace {

// Each test starts with one shop account on the scripted server, whose password is "secret". The
// form talks to that server through the base fixture's cells, so a test can judge it by the
// requests received, the secure store's values and the saved accounts.
class LoginFormTest : public ShopServerTest {
protected:
    void SetUp() override {
        ShopServerTest::SetUp();
        addShop(QStringLiteral("secret"));
    }
    // The three flags are what the tests vary, and all default to false. The remaining texts are
    // unlike any real wording, so a match proves that the form took them from its setup.
    static LoginFormSetup setup(bool trim = false, bool activateWithoutRow = false, bool carriesOn = false) {
        return {.emailLabel = QStringLiteral("Email"),
                .passwordLabel = QStringLiteral("Password"),
                .emptyFields = QStringLiteral("Both, please"),
                .syncing = QStringLiteral("Pulling..."),
                .failed = QStringLiteral("Try again"),
                .trimPassword = trim,
                .passwordEye = true,
                .activateWithoutRow = activateWithoutRow,
                .carriesOnWhenGone = carriesOn,
                .logTag = QStringLiteral("[Test]")};
    }
    void fill(LoginForm& form, const QString& email, const QString& password) {
        form.emailField()->setText(email);
        form.passwordField()->setText(password);
    }
    // Paths in the order of arrival, since the last clearing of server.requests.
    QList<QString> paths() const {
        QList<QString> all;
        for (const ReceivedRequest& r : server.requests) all << r.path;
        return all;
    }
    // Reads the first login request on record, so a test that signs in more than once must clear
    // server.requests between rounds. Without a login request the result is an empty string.
    QString sentPassword() const {
        for (const ReceivedRequest& r : server.requests)
            if (r.path.endsWith(QStringLiteral("/auth/login"))) return QJsonDocument::fromJson(r.body).object().value("password").toString();
        return {};
    }
    // A good login answered late, with a session the server knows.
    ScriptedReply lateLogin() {
        // The token is added to the account before the answer is scripted, so that the pull which
        // follows with "late-token" is recognised by the server.
        SyncServer::Account* account = server.account(QStringLiteral("shop@example.com"));
        account->tokens << QStringLiteral("late-token");
        const QJsonObject user{{"id", account->userId},         {"email", account->email},
                               {"companyId", account->companyId}, {"companyName", "Noor Traders"},
                               {"baseCurrency", "PKR"},           {"country", "Pakistan"}};
        const QJsonObject answer{{"success", true},
                                 {"data", QJsonObject{{"accessToken", "late-token"}, {"refreshToken", "r"}, {"user", user}}}};
        // The 300 ms delay leaves a test time to delete the form after the request has arrived but
        // before the answer does.
        return ScriptedReply::late(200, QJsonDocument(answer).toJson(QJsonDocument::Compact), 300);
    }
    int savedCount() { return int(await(cells->read(accountServiceProvider)->getSavedAccounts()).size()); }
    QString activeId() const { return fakes.secureStore->values.value(AccountService::activeAccountIdKey); }

};

TEST_F(LoginFormTest, EmptyFieldsSayTheSetupsTextAndSendNothing) {
    // Trimming is on here, so the password of three spaces in the second case has to count as
    // empty.
    LoginForm form(*cells, setup(true));
    const std::pair<QString, QString> cases[] = {{"  ", "secret"}, {"shop@example.com", "   "}, {"", ""}};
    for (const auto& [email, password] : cases) {
        fill(form, email, password);
        // The result is checked straight after submit(), with no waiting: empty fields must be
        // refused before anything asynchronous starts.
        form.submit();
        EXPECT_EQ(form.errorText(), QStringLiteral("Both, please"));
        EXPECT_FALSE(form.isBusy());
    }
    // Gives a request sent by mistake time to arrive; checking at once would pass even if one were
    // on its way.
    settle(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

// The login screen sends the password as typed; the dialog trims it. Either way the server's
// business comes down, is saved and made active, and `signedIn` carries the sync's result.
TEST_F(LoginFormTest, SendsThePasswordAsItsSetupSaysAndKeepsTheBusiness) {
    const struct {
        bool trim;
        const char* typed;
        const char* sent;
        bool signsIn;
    } cases[] = {{true, "  secret ", "secret", true}, {false, "secret ", "secret ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // sentPassword() takes the first login on record, which would otherwise still be the
        // earlier round's.
        server.requests.clear();
        // Without this the first round's active id would remain in the store through the second
        // round.
        fakes.secureStore->values.remove(AccountService::activeAccountIdKey);
        LoginForm form(*cells, setup(c.trim));
        std::optional<SyncResult> pulled;
        QObject::connect(&form, &LoginForm::signedIn, [&](const SyncResult& r) { pulled = r; });
        // The address is padded in both rounds, and the padding must not keep the first round from
        // signing in.
        fill(form, QStringLiteral(" shop@example.com "), QString::fromLatin1(c.typed));
        // Signs in by the Return key in the password field, so the key's connection to submit is
        // covered too.
        QTest::keyClick(form.passwordField()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(form.isBusy());
        EXPECT_EQ(form.status(), QStringLiteral("Signing in to cloud server..."));
        ASSERT_TRUE(waitUntil([&] { return !form.isBusy(); }, 20000));
        EXPECT_EQ(sentPassword(), QString::fromLatin1(c.sent));
        // The untrimmed "secret " differs from the account's "secret", so this round ends in an
        // error: the field can be edited again and signedIn has not fired.
        if (!c.signsIn) {
            EXPECT_FALSE(form.errorText().isEmpty());
            EXPECT_EQ(form.status(), QStringLiteral("Try again"));
            EXPECT_TRUE(form.passwordField()->isEnabled());
            EXPECT_FALSE(pulled);
            continue;
        }
        // Must stop the test here when signedIn never came, because the next line reads through
        // the optional.
        ASSERT_TRUE(pulled) << form.errorText().toStdString();
        EXPECT_TRUE(pulled->success);
        EXPECT_EQ(activeId(), QStringLiteral("srv-company"));
        const auto saved = await(cells->read(accountServiceProvider)->getSavedAccounts());
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0].companyId, QStringLiteral("srv-company"));
    }
}

// The login itself writes the server's business and makes it active; when its row is gone by
// the time the pull has failed, the login screen makes the id active again anyway, the dialog
// leaves the active business as it then is. Neither saves an account without its row.
TEST_F(LoginFormTest, WithoutTheRowOnlyTheLoginScreensSetupActivates) {
    for (const bool activate : {true, false}) {
        SCOPED_TRACE(activate);
        server.requests.clear();
        // The pull fails only after 300 ms, which is the window for removing the row and changing
        // the active id below.
        server.script(QStringLiteral("/api/sync"),
                      ScriptedReply::late(500, R"({"success":false,"message":"Database is down"})", 300));
        LoginForm form(*cells, setup(false, activate));
        std::optional<SyncResult> pulled;
        QObject::connect(&form, &LoginForm::signedIn, [&](const SyncResult& r) { pulled = r; });
        fill(form, QStringLiteral("shop@example.com"), QStringLiteral("secret"));
        form.submit();
        // Once the sync request is in, the login has already written the row and the active id.
        // Changing them any earlier could be undone by the login itself.
        ASSERT_TRUE(waitUntil([&] { return paths().contains(QStringLiteral("/api/sync")); }, 20000));
        // While the pull runs, the row goes and another business is made active.
        auto d = db();
        await(d->run([](Connection& c) {
            c.execute(QStringLiteral("DELETE FROM companies WHERE id = 'srv-company'"), {}, {QStringLiteral("companies")});
        }));
        // A value no login would write, so the check below can tell an id left alone from one set
        // again.
        fakes.secureStore->values[AccountService::activeAccountIdKey] = QStringLiteral("before");
        // signedIn fires even though the pull failed: the sign-in itself succeeded, and the
        // failure travels inside the SyncResult.
        ASSERT_TRUE(waitUntil([&] { return pulled.has_value(); }, 20000)) << form.errorText().toStdString();
        EXPECT_FALSE(pulled->success);
        EXPECT_EQ(activeId(), activate ? QStringLiteral("srv-company") : QStringLiteral("before"));
        EXPECT_EQ(savedCount(), 0);
    }
}

TEST_F(LoginFormTest, AClosedGateStopsBeforeTheServerAndAnOpenOneGoesOn) {
    LoginForm form(*cells, setup());
    bool open = false;
    int asked = 0;
    // The gate is a coroutine that the form awaits. It reads `open` by reference, so the same gate
    // can answer no first and yes later.
    form.setGate([&]() -> QCoro::Task<bool> {
        ++asked;
        // The form must already be busy while the gate is being asked.
        EXPECT_TRUE(form.isBusy());
        co_return open;
    });
    fill(form, QStringLiteral("shop@example.com"), QStringLiteral("secret"));
    form.submit();
    settle(100);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form.isBusy());
    // A closed gate is no error: the form just becomes idle again and shows no text.
    EXPECT_TRUE(form.errorText().isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());

    open = true;
    bool signedIn = false;
    QObject::connect(&form, &LoginForm::signedIn, [&] { signedIn = true; });
    // The fields still hold what was filled in before the refusal, so submitting again is enough.
    // The gate is asked a second time; its first answer is not remembered.
    form.submit();
    ASSERT_TRUE(waitUntil([&] { return signedIn; }, 20000)) << form.errorText().toStdString();
    EXPECT_EQ(asked, 2);
}

TEST_F(LoginFormTest, ASecureStoreFailureComesBackAsTheError) {
    LoginForm form(*cells, setup());
    // The server would accept this sign-in; it is the local store that fails. Its own message has
    // to reach errorText, while the status shows the setup's failure text.
    fakes.secureStore->failWith = SecureStoreError(7, QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY"));
    fill(form, QStringLiteral("shop@example.com"), QStringLiteral("secret"));
    form.submit();
    ASSERT_TRUE(waitUntil([&] { return !form.isBusy(); }, 20000));
    EXPECT_TRUE(form.errorText().contains(QStringLiteral("Cannot autolaunch D-Bus"))) << form.errorText().toStdString();
    EXPECT_EQ(form.status(), QStringLiteral("Try again"));
    EXPECT_TRUE(form.emailField()->isEnabled());
}

TEST_F(LoginFormTest, ThePasswordIsHiddenWithAnEyeOnlyWhereTheSetupAsks) {
    LoginForm withEye(*cells, setup());
    ASSERT_NE(withEye.eyeButton(), nullptr);
    EXPECT_EQ(withEye.passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(withEye.passwordField()->icon(), std::optional<AppIcon>(AppIcon::Lock));
    // A setup that leaves passwordEye out gets no button, yet its password stays hidden.
    LoginForm plain(*cells, {.passwordLabel = QStringLiteral("Password")});
    EXPECT_EQ(plain.eyeButton(), nullptr);
    EXPECT_EQ(plain.passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
}

// The dialog may be closed while the server answers: its sign-in still pulls the business and
// saves it. The login screen's stops once the screen has gone.
TEST_F(LoginFormTest, ASignInOutlivesItsFormOnlyWhenItsSetupSaysSo) {
    for (const bool carriesOn : {true, false}) {
        SCOPED_TRACE(carriesOn);
        server.requests.clear();
        // Removes the account saved in the first round; otherwise the second round's count could
        // not be 0.
        fakes.secureStore->values.remove(AccountService::savedAccountsKey);
        server.script(QStringLiteral("/api/auth/login"), lateLogin());
        // Made with new because the test has to destroy it in the middle of the sign-in.
        auto* form = new LoginForm(*cells, setup(false, false, carriesOn));
        fill(*form, QStringLiteral("shop@example.com"), QStringLiteral("secret"));
        form->submit();
        // Deleting only after the request has arrived puts the form's end between the request and
        // its answer.
        ASSERT_TRUE(waitUntil([&] { return !server.requests.isEmpty(); }));
        delete form;
        if (carriesOn) {
            ASSERT_TRUE(waitUntil([&] { return savedCount() == 1; }, 20000));
            EXPECT_TRUE(paths().contains(QStringLiteral("/api/sync")));
        } else {
            // Far longer than the 300 ms the answer takes, so a sign-in that wrongly carried on
            // would have sent its sync by now.
            settle(800);
            EXPECT_FALSE(paths().contains(QStringLiteral("/api/sync")));
            EXPECT_EQ(savedCount(), 0);
        }
    }
}

}  // namespace
