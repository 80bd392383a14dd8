#include "core/state/guided_tour.h"
#include "fake_platform.h"
#include "screenshot.h"
#include "shared/widgets/showcase_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kesto {
namespace {

class ShowcaseHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(640, 420);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0xE8, 0xEB, 0xF0));
        window.setPalette(pal);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(32, 32, 32, 32);
        name = new QLineEdit;
        name->setPlaceholderText(QStringLiteral("Customer name"));
        column->addWidget(name);
        column->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        save = new QPushButton(QStringLiteral("Save"));
        row->addWidget(save);
        column->addLayout(row);
        host = new ShowcaseHost(&window);
        window.show();
        QApplication::processEvents();
    }
    QColor pixel(const QPoint& at) {
        return window.grab().toImage().pixelColor(at);
    }
    QWidget window;
    QLineEdit* name = nullptr;
    QPushButton* save = nullptr;
    ShowcaseHost* host = nullptr;
};

TEST_F(ShowcaseHostTest, DimsAllButTheTargetAndMovesOnByClickOrKey) {
    QSignalSpy finished(host, &ShowcaseHost::finished);
    EXPECT_EQ(ShowcaseHost::of(save), host);
    const QColor before = pixel(QPoint(5, 200));
    host->start({{name, QStringLiteral("Type the customer's name")}, {save, QStringLiteral("Save the customer")}});
    ASSERT_TRUE(host->isRunning());
    EXPECT_TRUE(host->cutout().contains(QRect(name->mapTo(&window, QPoint()), name->size())));
    EXPECT_FALSE(host->bubble().intersects(host->cutout()));
    EXPECT_TRUE(window.rect().contains(host->bubble()));
    // Far from the target the window is darkened; inside the cut-out it is not.
    EXPECT_LT(pixel(QPoint(5, 200)).lightness(), before.lightness() / 2);
    const QPoint insideName = name->mapTo(&window, QPoint(name->width() - 10, name->height() / 2));
    EXPECT_GT(pixel(insideName).lightness(), 200);

    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(host->currentStep(), 1);
    // The save button sits at the bottom: its bubble goes above it.
    EXPECT_LT(host->bubble().bottom(), host->cutout().top());
    EXPECT_EQ(finished.count(), 0);
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_FALSE(host->isRunning());
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ShowcaseHostTest, AClickOutsideTheBubbleEndsTheStepAndReachesItsTarget) {
    int clicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&clicks] { ++clicks; });
    host->start({{save, QStringLiteral("Save")}, {name, QStringLiteral("Name")}});
    // The overlay is on top: the click lands on it, over the save button.
    const QPoint onSave = save->mapTo(&window, save->rect().center());
    ASSERT_EQ(window.childAt(onSave), host);
    QTest::mouseClick(host, Qt::LeftButton, {}, host->mapFrom(&window, onSave));
    EXPECT_EQ(clicks, 1) << "the click is not swallowed";
    EXPECT_EQ(host->currentStep(), 1);
    // A click in the bubble only moves on.
    QTest::mouseClick(host, Qt::LeftButton, {}, host->bubble().center());
    EXPECT_FALSE(host->isRunning());
    EXPECT_EQ(clicks, 1);
    // Escape ends a tour; clicks then go straight to their target.
    host->start({{save, QStringLiteral("Save")}, {name, QStringLiteral("Name")}});
    QTest::keyClick(host, Qt::Key_Escape);
    EXPECT_FALSE(host->isRunning());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ShowcaseHostTest, APointerClickOnTheLastStepsTargetStillPressesIt) {
    int clicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&clicks] { ++clicks; });
    host->start({{save, QStringLiteral("Save")}});
    // Through the window, as the pointer's press and release arrive: the overlay takes the
    // press, ends the tour (and hides), and the button must still get its whole click.
    const QPoint onSave = save->mapTo(&window, save->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onSave);
    EXPECT_FALSE(host->isRunning());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ShowcaseHostTest, ATargetThatGoesAwayTakesItsStepWithIt) {
    QSignalSpy finished(host, &ShowcaseHost::finished);
    // Its page covered by another one: the tour moves on to a target still shown.
    host->start({{save, QStringLiteral("Save")}, {name, QStringLiteral("Name")}});
    save->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->currentStep() == 1; }, 1000));
    EXPECT_TRUE(host->isVisible());
    // Its page closed: nothing is left to show, so the overlay goes.
    delete name;
    name = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->isRunning(); }, 1000));
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(finished.count(), 1);

    // A page shown again within the same turn (a re-layout) keeps its step.
    save->show();
    host->start({{save, QStringLiteral("Again")}});
    save->hide();
    save->show();
    QTest::qWait(20);
    EXPECT_TRUE(host->isRunning());
}

TEST_F(ShowcaseHostTest, StartingWithoutUsableTargetsFailsAndShowsNothing) {
    auto* hidden = new QPushButton(QStringLiteral("Hidden"), &window);
    hidden->hide();
    QWidget elsewhere;
    auto* outside = new QPushButton(QStringLiteral("Outside"), &elsewhere);
    elsewhere.show();
    const QList<QList<ShowcaseHost::Step>> failing = {
        {},
        {{nullptr, QStringLiteral("gone")}},
        {{save, QStringLiteral("ok")}, {hidden, QStringLiteral("hidden")}},
        {{outside, QStringLiteral("another window")}},
    };
    for (const auto& steps : failing) {
        EXPECT_THROW(host->start(steps), std::runtime_error);
        EXPECT_FALSE(host->isRunning());
        EXPECT_FALSE(host->isVisible());
    }
}

// A screen's own tour: shown while its flag is false, the flag set as it starts; a screen whose
// window has no host shows nothing and sets its flag all the same, so it is not tried again.
TEST_F(ShowcaseHostTest, ShowOnceShowsATourWhileItsFlagIsFalseAndSetsTheFlagEitherWay) {
    testing::FakePreferencesStore preferences;
    WalkthroughNotifier flag(&preferences, tourKeys::inventory);
    ShowcaseHost::showOnce(save, flag, {{save, QStringLiteral("Save the customer")}}, QStringLiteral("Test screen"));
    EXPECT_TRUE(host->isRunning());
    EXPECT_TRUE(flag.state());
    EXPECT_TRUE(preferences.boolean(tourKeys::inventory));
    host->dismiss();
    ShowcaseHost::showOnce(save, flag, {{save, QStringLiteral("Save the customer")}}, QStringLiteral("Test screen"));
    EXPECT_FALSE(host->isRunning());

    QWidget lone;
    lone.show();
    WalkthroughNotifier other(&preferences, tourKeys::contacts);
    ShowcaseHost::showOnce(&lone, other, {{&lone, QStringLiteral("Nowhere to show")}}, QStringLiteral("Lone screen"));
    EXPECT_TRUE(other.state());
    EXPECT_FALSE(host->isRunning());
}

TEST_F(ShowcaseHostTest, FollowsTheWindowSizeAndReadingDirection) {
    host->start({{save, QStringLiteral("Save the invoice when every line is in")}});
    window.resize(800, 500);
    QApplication::processEvents();
    EXPECT_EQ(host->geometry(), window.rect());
    EXPECT_TRUE(host->cutout().contains(save->geometry()));
    window.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_TRUE(host->cutout().contains(save->geometry()));  // the button moved to the left
    EXPECT_LT(save->geometry().center().x(), window.width() / 2);
    QTest::keyClick(host, Qt::Key_Right);
    EXPECT_TRUE(host->isRunning()) << "right is backwards in right-to-left";
    QTest::keyClick(host, Qt::Key_Left);
    EXPECT_FALSE(host->isRunning());
}

TEST_F(ShowcaseHostTest, Screenshots) {
    host->start({{name, QStringLiteral("Type the customer's name as it should appear on invoices")},
                 {save, QStringLiteral("Save the customer to use it on invoices")}});
    EXPECT_FALSE(testing::saveScreenshot(window, QStringLiteral("showcase_first_step")).isEmpty());
    host->next();
    EXPECT_FALSE(testing::saveScreenshot(window, QStringLiteral("showcase_last_step")).isEmpty());
}

}  // namespace
}  // namespace kesto
