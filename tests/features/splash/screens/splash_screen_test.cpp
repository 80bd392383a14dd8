#include "features/splash/screens/splash_screen.h"

#include "core/services/notification_service.h"
#include "features/splash/data/startup_routing.h"
#include "screen_test.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace kesto;
using namespace kesto::testing;

namespace {

class SplashScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        notifications.initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(&notifications)});
    }
    NotificationService notifications;
};

// The first start of a fresh device: the mark settles in, then the login opens.
TEST_F(SplashScreenTest, AFreshDeviceGoesToTheLoginAfterTheMark) {
    // Started before the router builds the splash, so it has run at least the splash's pause
    // by the time the login opens.
    QElapsedTimer since;
    since.start();
    router().view()->resize(1280, 800);
    router().view()->show();
    auto* splash = qobject_cast<SplashScreen*>(router().currentPage());
    ASSERT_NE(splash, nullptr);
    EXPECT_LT(splash->opacity(), 0.5);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/desktop-login"); }, 5000));
    EXPECT_GE(since.elapsed(), StartupNavigation{}.delayMs) << "the login opened before the mark's pause ended";
}

// The page is white in both themes, and the title's ink reads on it.
TEST_F(SplashScreenTest, ThePageIsWhiteInBothThemes) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setLook(dark, "en");
        SplashScreen splash(*cells);
        splash.resize(800, 600);
        splash.show();
        ASSERT_TRUE(waitUntil([&] { return splash.opacity() >= 1.0; }, 5000));
        const QImage shot = splash.grab().toImage();
        for (const QPoint corner : {QPoint(2, 2), QPoint(797, 2), QPoint(2, 597), QPoint(797, 597)})
            EXPECT_EQ(QColor(shot.pixel(corner)), QColor(Qt::white));
        // Somewhere on the title's row, a dark pixel.
        bool ink = false;
        for (int y = 345; y < 395 && !ink; ++y)
            for (int x = 250; x < 550 && !ink; ++x) ink = QColor(shot.pixel(x, y)).lightness() < 100;
        EXPECT_TRUE(ink);
    }
}

// Shot outside the router, so the mark can settle without the routing moving on.
TEST_F(SplashScreenTest, Screenshots) {
    shootLooks(QStringLiteral("splash"), [&]() -> QWidget* {
        auto* splash = new SplashScreen(*cells);
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->resize(1280, 800);
        splash->show();
        waitUntil([&] { return splash->opacity() >= 1.0 && qAbs(splash->scale() - 1.0) < 1e-6; }, 3000);
        QTimer::singleShot(2000, splash, &QWidget::close);
        return splash;
    });
}

}  // namespace
