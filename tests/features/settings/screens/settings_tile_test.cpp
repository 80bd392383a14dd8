// The settings tile is a tap surface that shows its focus on the raised box inside it.
#include "core/theme/neumorphic_box.h"
#include "features/settings/widgets/settings_tile.h"
#include "screen_test.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace kesto {
namespace {

class SettingsTileTest : public testing::ScreenTest {};

// A tile that shows its state on a child: the focused settings tile sinks in, and one holding
// a control of its own (a switch) stops being a button.
TEST_F(SettingsTileTest, ASettingsTileSinksWhileFocusedAndStopsTappingWithATrailingControl) {
    QWidget window;
    auto* tile = new SettingsTile(AppIcon::Gear, Qt::blue, QStringLiteral("Title"), QStringLiteral("Sub"), &window);
    (new QVBoxLayout(&window))->addWidget(tile);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicks(tile, &SettingsTile::clicked);
    tile->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(tile->surface()->isPressed());
    QTest::keyClick(tile, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    tile->clearFocus();
    EXPECT_FALSE(tile->surface()->isPressed());

    tile->setTrailing(new QWidget);
    EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace kesto
