/*
 * Fills in the onboarding form through its widgets and checks what reaches the database, the
 * secure store and the router. The fixture builds its own cell container with a notification
 * service, and the screens are opened by route, so a successful creation can be followed to the
 * dashboard. Creation runs asynchronously after the click: tests wait for the new location or for
 * a snack bar before they read the company back. The failure test expects the opposite of all
 * this, with the route, the typed name and the database unchanged.
 */
#include "features/onboarding/screens/onboarding_screen.h"

#include "core/services/notification_service.h"
#include "features/auth/data/account_providers.h"
#include "screen_test.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/logo_picker.h"
#include "shared/widgets/text_input_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QScrollArea>
#include <tuple>
#include <QTest>

using namespace kesto;
using namespace kesto::testing;

namespace {

class OnboardingScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        notifications.initialize();
        // The container of the base class is replaced to bring in the notification service, so the
        // preferences have to be overridden here once more. The service is passed as a plain
        // pointer and stays owned by the fixture.
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(&notifications)});
    }
    OnboardingScreen* openAdd() { return open<OnboardingScreen>(QStringLiteral("/onboarding/add")); }
    // Qt sends activated for a user's choice but not for setCurrentIndex, so it is emitted by hand
    // to act like a real pick. The fatal check leaves this helper only; the calling test goes on
    // with the box unchanged.
    void choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Reads the first company and does not check that there are no others. An empty result is how
    // the tests show that nothing was written.
    std::optional<Company> onlyCompany() {
        auto d = db();
        return await(d->run([d](Connection& c) { return Select(d->companies()).first(c); }));
    }
    NotificationService notifications;
};

TEST_F(OnboardingScreenTest, CreatesTheBusinessFromTheFormAndOpensTheDashboard) {
    auto* screen = openAdd();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->typeBox()->currentText(), QStringLiteral("Retail Shop"));
    EXPECT_EQ(screen->countryBox()->currentText(), QStringLiteral("Pakistan"));
    EXPECT_EQ(screen->currencyBox()->currentText(), QStringLiteral("PKR"));

    // Only the name is required.
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    EXPECT_EQ(screen->nameField()->error(), QStringLiteral("This field is required"));
    // Creation would finish later than the click, so some time has to pass before an empty table
    // means that none was started.
    settle(50);
    EXPECT_FALSE(onlyCompany());

    QTest::keyClicks(screen->nameField()->lineEdit(), QStringLiteral("Noor Pharmacy"));
    // A currency chosen by hand gives way to the next country's.
    choose(screen->currencyBox(), QStringLiteral("EUR"));
    // The country comes after the currency on purpose: EUR was picked by hand, and choosing
    // "Other" must replace it with USD. In the reverse order EUR would simply be the last choice.
    choose(screen->countryBox(), QStringLiteral("Other"));
    EXPECT_EQ(screen->currencyBox()->currentText(), QStringLiteral("USD"));
    choose(screen->typeBox(), QStringLiteral("Pharmacy"));
    QTest::keyClicks(screen->locationField()->lineEdit(), QStringLiteral("Karachi"));
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    // The route changes once the creation is through, so the company can be read straight after
    // this wait.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }, 10000));

    const auto company = onlyCompany();
    ASSERT_TRUE(company);
    EXPECT_EQ(company->name(), QStringLiteral("Noor Pharmacy"));
    EXPECT_EQ(company->country(), QStringLiteral("Other"));
    EXPECT_EQ(company->baseCurrency(), QStringLiteral("USD"));
    EXPECT_EQ(company->businessType(), QStringLiteral("Pharmacy"));
    EXPECT_EQ(company->location(), QStringLiteral("Karachi"));
    EXPECT_EQ(fakes.secureStore->values.value(AccountService::activeAccountIdKey), company->id());
}

TEST_F(OnboardingScreenTest, APickedLogoShowsCutToItsCircleAndIsStoredAsPicked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    // The picture is wider than it is high, so it does not fit the round frame without being cut
    // or scaled.
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    ASSERT_TRUE(red.save(path));
    // The faked file dialog takes its answer from this queue, so the path has to be there before
    // the click opens the dialog.
    fakes.fileDialogs->answers.push_back(path);

    auto* screen = openAdd();
    ASSERT_NE(screen, nullptr);
    auto* logo = screen->findChild<LogoPicker*>(QStringLiteral("logoPicker"));
    ASSERT_NE(logo, nullptr);
    QTest::mouseClick(logo, Qt::LeftButton);
    ASSERT_TRUE(logo->hasImage());
    const QImage shown = logo->grab().toImage();
    // The grabbed image is measured in device pixels while the widget's size is in logical ones.
    // At a ratio of 2 the logical point (3, 3) is pixel (6, 6).
    const double dpr = shown.devicePixelRatio();
    auto pixel = [&](int x, int y) { return shown.pixelColor(int(x * dpr), int(y * dpr)); };
    // PNG keeps colours exactly, so the centre can be compared for equality. The point near the
    // corner lies outside the circle and must show something else.
    EXPECT_EQ(pixel(logo->width() / 2, logo->height() / 2), QColor(220, 20, 20));
    EXPECT_NE(pixel(3, 3), QColor(220, 20, 20)) << "the image is cut to the circle";

    QTest::keyClicks(screen->nameField()->lineEdit(), QStringLiteral("Red Shop"));
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }, 10000));
    const auto company = onlyCompany();
    ASSERT_TRUE(company);
    // What is stored is the path of the picked file, not of a cut copy; the circle belongs to the
    // display alone.
    EXPECT_EQ(company->logoPath(), std::optional<QString>(path));
}

TEST_F(OnboardingScreenTest, AFailedCreationSaysSoAndKeepsTheForm) {
    // Two businesses saved when the form opens; a third arrives meanwhile.
    for (const char* id : {"a", "b"}) {
        // These accounts are saved through the service without creating businesses, so the
        // companies table stays empty and any row found later would come from the form.
        AccountProfile p;
        p.companyId = p.userId = QString::fromLatin1(id);
        await(cells->read(accountServiceProvider)->addAccount(p));
    }
    auto* screen = openAdd();
    ASSERT_NE(screen, nullptr);
    // Adding the third account after the form is open means a check made on opening would have
    // passed; the limit has to be tested again at creation.
    AccountProfile third;
    third.companyId = third.userId = QStringLiteral("c");
    await(cells->read(accountServiceProvider)->addAccount(third));

    QTest::keyClicks(screen->nameField()->lineEdit(), QStringLiteral("Fourth"));
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }, 10000));
    // The form puts its own prefix before the text of the exception, so the message differs from
    // the bare one the exception carries.
    EXPECT_EQ(snack(), QStringLiteral("Error: Exception: Account limit reached (3/3)."));
    EXPECT_FALSE(onlyCompany());  // nothing written
    // The snack bar may appear before the form has left its creating state, hence a wait here and
    // a plain check of the button after it.
    EXPECT_TRUE(waitUntil([&] { return !screen->isCreating(); }));
    EXPECT_TRUE(screen->createButton()->isEnabled());
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Fourth"));
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/onboarding/add"));
}

TEST_F(OnboardingScreenTest, ThePlainModeForwardsByTheFirstCompany) {
    // Starts away from the root route. With no company the root leads to the login, and once one
    // is added the same route leads to the dashboard.
    open<QWidget>(QStringLiteral("/desktop-login"));
    router().go(QStringLiteral("/"));
    EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/desktop-login"); }));
    addCompany();
    // The root is entered a second time because the forwarding decision is made anew on entry, not
    // when the company is added.
    router().go(QStringLiteral("/"));
    EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/dashboard"); }));
}

TEST_F(OnboardingScreenTest, Screenshots) {
    shootLooks(QStringLiteral("onboarding"), [&]() -> QWidget* { return openAdd(); });
    // The foot of the form: phone, location and the create button.
    for (const auto& [name, dark, language] : {std::tuple{"onboarding_bottom_light", false, "en"}, std::tuple{"onboarding_bottom_arabic", false, "ar"}}) {
        // The look is set before the screen is opened, so the widgets are built with the right
        // theme and language.
        setLook(dark, language);
        auto* screen = openAdd();
        ASSERT_NE(screen, nullptr);
        // The button lies at the foot of a scrolling form and would otherwise be out of view; the
        // pause after it lets the scrolled layout settle before the picture is taken.
        screen->scrollArea()->ensureWidgetVisible(screen->createButton());
        settle(100);
        saveScreenshot(*screen->window(), QString::fromLatin1(name));
    }
}

}  // namespace
