// The kit's tap surface: which inputs count as a tap, that a disabled or untappable one takes
// none, and that press, focus and hover reach the subclass's paint.
#include "screen_test.h"
#include "shared/widgets/tap_surface.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace kesto {
namespace {

// Drives a tap surface with synthetic mouse, key and enter or leave events, then reads the outcome
// from its clicked signal, its state flags and a count of state changes kept by a small subclass.
// Each test first puts its probe in a shown, active window, because focus cannot be relied on
// before that. Signal spies are attached after this set-up, so they count only what the test
// itself sends.
class Probe : public TapSurface {
public:
    using TapSurface::TapSurface;
    int changes = 0;

protected:
    // Counts first, then hands on to the base, so the probe still reacts as an ordinary surface
    // does.
    void tapStateChanged() override {
        ++changes;
        TapSurface::tapStateChanged();
    }
};

class TapSurfaceTest : public testing::ScreenTest {
protected:
    // A window holding the probe, active so that it can take the focus.
    void place(QWidget& window, QWidget& surface) {
        auto* layout = new QVBoxLayout(&window);
        // The window now owns the surface and deletes it when it goes out of scope, so callers
        // make the surface with new and leave it alone afterwards.
        surface.setParent(&window);
        layout->addWidget(&surface);
        window.resize(200, 120);
        window.show();
        window.activateWindow();
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(TapSurfaceTest, OnlyAReleaseInsideAfterAPressAndTheButtonKeysTap) {
    using Input = std::function<void(Probe&)>;
    // In the probe's own coordinates, so this lies above and to the left of its top left corner.
    const QPoint outside(-5, -5);
    const struct {
        const char* name;
        Input input;
        int taps;
    } cases[] = {
        {"click", [](Probe& p) { QTest::mouseClick(&p, Qt::LeftButton); }, 1},
        {"released outside", [&](Probe& p) {
             QTest::mousePress(&p, Qt::LeftButton);
             QTest::mouseRelease(&p, Qt::LeftButton, {}, outside);
         }, 0},
        {"release without a press", [](Probe& p) { QTest::mouseRelease(&p, Qt::LeftButton); }, 0},
        {"right button", [](Probe& p) { QTest::mouseClick(&p, Qt::RightButton); }, 0},
        {"Return", [](Probe& p) { QTest::keyClick(&p, Qt::Key_Return); }, 1},
        {"Enter", [](Probe& p) { QTest::keyClick(&p, Qt::Key_Enter); }, 1},
        {"Space", [](Probe& p) { QTest::keyClick(&p, Qt::Key_Space); }, 1},
        {"a letter", [](Probe& p) { QTest::keyClick(&p, Qt::Key_A); }, 0},
    };
    for (const auto& c : cases) {
        // Every input gets a fresh window and probe, enabled and then disabled: eight inputs make
        // sixteen runs, and a press left over from one cannot count in the next.
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? "" : ", disabled"));
            QWidget window;
            auto* probe = new Probe;
            place(window, *probe);
            probe->setEnabled(enabled);
            QSignalSpy taps(probe, &TapSurface::clicked);
            c.input(*probe);
            // For "Space" this expects 1 when enabled and 0 when disabled; for "a letter" it
            // expects 0 both times.
            EXPECT_EQ(taps.count(), enabled ? c.taps : 0);
            EXPECT_FALSE(probe->isPressed());
        }
    }
}

TEST_F(TapSurfaceTest, PressFocusAndHoverRepaintAndShowInTheFlags) {
    QWidget window;
    auto* probe = new Probe;
    place(window, *probe);
    EXPECT_EQ(probe->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(probe->cursor().shape(), Qt::PointingHandCursor);

    probe->clearFocus();  // the window gave it the focus on showing
    EXPECT_FALSE(probe->hasFocusRing());
    // Read again ahead of each step that is checked. The checks ask for at least one more change,
    // not an exact number, as one action may report several.
    int before = probe->changes;
    probe->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(probe->hasFocusRing());
    EXPECT_GT(probe->changes, before);
    before = probe->changes;
    probe->clearFocus();
    EXPECT_FALSE(probe->hasFocusRing());
    EXPECT_GT(probe->changes, before);

    before = probe->changes;
    QTest::mousePress(probe, Qt::LeftButton);
    EXPECT_TRUE(probe->isPressed());
    EXPECT_GT(probe->changes, before);
    QTest::mouseRelease(probe, Qt::LeftButton);
    EXPECT_FALSE(probe->isPressed());

    // Sent straight to the probe, so hover does not depend on where the real pointer happens to
    // be.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(probe, &enter);
    EXPECT_TRUE(probe->isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(probe, &leave);
    EXPECT_FALSE(probe->isHovered());
}

TEST_F(TapSurfaceTest, AnUntappableSurfaceTakesNoFocusAndPassesInputOn) {
    QWidget window;
    auto* probe = new Probe(nullptr, TapSurface::Tap::Off);
    place(window, *probe);
    EXPECT_EQ(probe->focusPolicy(), Qt::NoFocus);
    QSignalSpy taps(probe, &TapSurface::clicked);
    QTest::mouseClick(probe, Qt::LeftButton);
    // The key goes directly to the probe although it cannot take focus, so this tests its key
    // handling and not just its focus policy.
    QTest::keyClick(probe, Qt::Key_Space);
    EXPECT_EQ(taps.count(), 0);
    EXPECT_FALSE(probe->isPressed());

    // Tapping can be switched on and off after construction. The same spy runs throughout, so its
    // total goes from 0 to 1 here and must stay at 1 once tapping is off again.
    probe->setTappable(true);
    QTest::mouseClick(probe, Qt::LeftButton);
    EXPECT_EQ(taps.count(), 1);
    probe->setTappable(false);
    EXPECT_EQ(probe->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(probe, Qt::LeftButton);
    EXPECT_EQ(taps.count(), 1);
}

}  // namespace
}  // namespace kesto
