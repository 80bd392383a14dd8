// A newcomer's first run: the sync server program with the demo shop, as scripts/run starts
// it, and the login screen filled in and pressed as a user would; the dashboard then shows
// the demo shop's figures.
#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "core/utils/currency_utils.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/screens/desktop_login_screen.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/dashboard/widgets/dashboard_bar_chart.h"
#include "features/reports/data/dashboard_summary.h"
#include "features/reports/data/reports_providers.h"
#include "screen_test.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/text_input_field.h"

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace kesto {
namespace {

using namespace testing;

// The container gets the address of notifications, so the service is a member that lasts as long
// as the fixture. The server process is a member too, so that TearDown can stop it even when an
// assertion ends the test early.
class DesktopLoginDemoTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        notifications.initialize();
        // This container takes the place of any the base set-up made, so it has to come after that
        // call. It receives bare pointers and does not own the preferences or the notification
        // service.
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(&notifications)});
        // The demo shop is dated back from the real today; the dashboard reads the clock.
        fakes.clock->current = QDateTime::currentDateTime();
    }
    void TearDown() override {
        // A server that never started or has already quit is skipped. Otherwise it is asked to end
        // and given up to 5 seconds. One still running after that is killed when the QProcess
        // member is destroyed.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
        ScreenTest::TearDown();
    }
    // Returns the address the server prints, or an empty string when it cannot start, quits early
    // or prints none within 15 seconds. Port 0 asks for any free port, so the address is known
    // only from that output.
    QString startServer(const QString& email, const QString& password) {
        server.start(KESTO_SYNC_SERVER_PROGRAM, {"--port", "0", "--demo-email", email, "--demo-password", password});
        if (!server.waitForStarted(5000)) return {};
        QString baseUrl;
        waitUntil(
            [&] {
                // Only whole lines are read. A line that has half arrived waits for its end in the
                // buffer, so the address cannot be cut short.
                while (server.canReadLine()) {
                    const QRegularExpressionMatch m =
                        QRegularExpression("^listening on (\\S+)").match(QString::fromUtf8(server.readLine()));
                    if (m.hasMatch()) baseUrl = m.captured(1);
                }
                // A server that has quit ends the wait at once. Its last lines were read just
                // above, so an address printed before the exit still counts.
                return !baseUrl.isEmpty() || server.state() == QProcess::NotRunning;
            },
            15000);
        return baseUrl;
    }

    NotificationService notifications;
    QProcess server;
};

TEST_F(DesktopLoginDemoTest, TheDemoLoginLandsOnTheDemoShopsDashboard) {
    const QString baseUrl = startServer(QStringLiteral("demo@kesto.local"), QStringLiteral("demo-pass-1"));
    ASSERT_FALSE(baseUrl.isEmpty()) << server.readAllStandardError().toStdString();
    HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{5000, 20000}));
    // The port differs from run to run, so the address must be stored before the login is pressed.
    fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = baseUrl;

    // A fresh device starts on the splash, which sends it to the login.
    router().go(QStringLiteral("/splash"));
    router().view()->resize(1280, 800);
    router().view()->show();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/desktop-login"); }));
    auto* login = qobject_cast<DesktopLoginScreen*>(router().currentPage());
    ASSERT_NE(login, nullptr);

    // A wrong password first: the message shows and the form is usable again.
    QTest::keyClicks(login->emailField()->lineEdit(), QStringLiteral("demo@kesto.local"));
    QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("wrong"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    // The click is handled before this line and no reply has been processed yet, so the form must
    // be busy. Without this check the wait below could pass before the attempt had begun.
    EXPECT_TRUE(login->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !login->isLoading(); }, 20000));
    EXPECT_FALSE(login->errorText().isEmpty());
    EXPECT_TRUE(login->passwordField()->isEnabled());

    // The field still holds "wrong"; without clearing it the next keys would make
    // "wrongdemo-pass-1". The email stays as typed. This attempt is sent with Return, so both ways
    // of submitting are used.
    login->passwordField()->lineEdit()->clear();
    QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("demo-pass-1"));
    QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }, 60000))
        << login->errorText().toStdString();
    auto* dashboard = qobject_cast<DashboardScreen*>(router().currentPage());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dashboard->shown() == DashboardScreen::Shown::Company; }, 20000));

    // The business is saved and active, and the figures are the shop's month so far.
    const QString companyId = fakes.secureStore->values.value(AccountService::activeAccountIdKey);
    ASSERT_FALSE(companyId.isEmpty());
    const auto saved = await(cells->read(accountServiceProvider)->getSavedAccounts());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].companyId, companyId);
    auto d = db();
    // The expected figures come from the database for the clock's date, so the test needs no fixed
    // amounts and holds on whatever day it runs.
    const ProfitLossReport expected = await(d->run([companyId, today = fakes.clock->current.date()](Connection& c) {
        return monthToDate(c, companyId, today);
    }));
    const QString sales = CurrencyUtils::format(QStringLiteral("PKR"), expected.totalIncome);
    ASSERT_TRUE(waitUntil([&] { return dashboard->salesText() == sales; }, 20000)) << dashboard->salesText().toStdString();
    EXPECT_EQ(dashboard->expensesText(), CurrencyUtils::format(QStringLiteral("PKR"), expected.totalExpenses));
    EXPECT_EQ(dashboard->netProfitText(), CurrencyUtils::format(QStringLiteral("PKR"), expected.netProfit));
    // Guards against an empty shop: with no income and no expenses the three texts above could all
    // agree on zero.
    EXPECT_GT(expected.totalIncome + expected.totalExpenses, 0.0);

    // The chart: the shop sold in the last months.
    ASSERT_NE(dashboard->barChart(), nullptr);
    cells->set(chartPeriodProvider, ChartPeriod::monthly);
    ASSERT_TRUE(waitUntil([&] { return dashboard->barChart()->shown() == DashboardBarChart::Shown::Chart; }, 20000));
    settle(300);
    saveScreenshot(*router().view()->window(), QStringLiteral("dashboard_demo_shop"));
}

}  // namespace
}  // namespace kesto
