// A spinner holds its window's frames: a wait that ends at once is never drawn and what changed
// meanwhile is drawn in one frame; a longer wait is drawn once the limit is up; a spinner that
// goes (hidden or deleted) lets the window draw again.
#include "screen_test.h"
#include "shared/widgets/frame_hold.h"
#include "shared/widgets/loading_spinner.h"

#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace kesto {
namespace {

template <typename Base>
class Counting : public Base {
public:
    using Base::Base;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        Base::paintEvent(event);
    }
};

using Canvas = Counting<QWidget>;
using Spinner = Counting<LoadingSpinner>;

class FrameHoldTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        window.resize(240, 160);
        auto* layout = new QVBoxLayout(&window);
        canvas = new Canvas(&window);
        layout->addWidget(canvas);
        spinner = new Spinner(&window);
        layout->addWidget(spinner);
        spinner->hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(testing::waitUntil([&] { return canvas->paints > 0; }));
    }
    // Everything queued now runs, the window's draw requests included (no waiting).
    static void runQueued() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QWidget window;
    Canvas* canvas = nullptr;
    Spinner* spinner = nullptr;
};

TEST_F(FrameHoldTest, AWaitThatEndsAtOnceIsNeverDrawnAndWhatChangedIsDrawnInOneFrame) {
    const int before = canvas->paints;
    spinner->show();
    EXPECT_TRUE(frameHold::isHolding(&window));
    canvas->update();
    runQueued();
    canvas->update(QRect(0, 0, 10, 10));
    runQueued();
    EXPECT_EQ(canvas->paints, before) << "nothing drawn while the spinner holds";

    spinner->hide();
    EXPECT_FALSE(frameHold::isHolding(&window));
    ASSERT_TRUE(testing::waitUntil([&] { return canvas->paints > before; }));
    runQueued();
    EXPECT_EQ(canvas->paints, before + 1) << "the changes of the hold in one frame";
    EXPECT_EQ(spinner->paints, 0) << "the spinner was never drawn";
}

TEST_F(FrameHoldTest, AWaitPastTheLimitShowsItsSpinner) {
    spinner->show();
    ASSERT_TRUE(testing::waitUntil([&] { return spinner->paints > 0; }));
    EXPECT_FALSE(frameHold::isHolding(&window)) << "drawn because the limit was up";
    // Later frames are not held: the spinner turns.
    const int drawn = spinner->paints;
    EXPECT_TRUE(testing::waitUntil([&] { return spinner->paints > drawn; }));
}

TEST_F(FrameHoldTest, ASpinnerDeletedWhileItHoldsLetsTheWindowDraw) {
    const int before = canvas->paints;
    spinner->show();
    canvas->update();
    runQueued();
    ASSERT_TRUE(frameHold::isHolding(&window));
    delete spinner;
    spinner = nullptr;
    EXPECT_FALSE(frameHold::isHolding(&window));
    EXPECT_TRUE(testing::waitUntil([&] { return canvas->paints > before; }));
}

TEST_F(FrameHoldTest, ASpinnerInAWindowNotShownHoldsNothing) {
    QWidget hidden;
    auto* inside = new LoadingSpinner(&hidden);
    inside->show();  // shown in a window that is not
    EXPECT_FALSE(frameHold::isHolding(&hidden));
    frameHold::begin(inside);
    EXPECT_FALSE(frameHold::isHolding(&hidden));
}

}  // namespace
}  // namespace kesto
