// The kit's chip: its tint really shows under the application's style sheet, in both themes,
// and follows changes of text and colour.
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/chip.h"

#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace kesto {
namespace {

class ChipTest : public testing::ScreenTest {
protected:
    // The chip on a page of the theme's background, as a screen holds it.
    QImage shot(Chip& chip) {
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(NeumorphicTheme::current());
        auto* row = new QHBoxLayout(&page);
        row->setContentsMargins(10, 10, 10, 10);
        chip.setParent(&page);
        row->addWidget(&chip);
        row->addStretch(1);
        page.resize(300, 60);
        page.show();
        QApplication::processEvents();
        QImage image = chip.grab().toImage();
        chip.setParent(nullptr);
        return image;
    }
    // A pixel of the chip's padding: inside its rounded shape, away from the text.
    static QColor padding(const QImage& image) { return image.pixelColor(5, image.height() / 2); }
    static int distance(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
};

TEST_F(ChipTest, TheTintShowsInBothThemesAndFollowsTheColour) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setLook(dark, "en");
        const QColor background = NeumorphicTheme::colors().background;
        Chip chip(QStringLiteral("2 Accounts"), NeumorphicTheme::success());
        EXPECT_EQ(chip.text(), "2 Accounts");  // the case is kept
        const QColor green = padding(shot(chip));
        EXPECT_GT(distance(green, background), 12);
        // Nearer the chip's colour than the page is.
        EXPECT_LT(distance(green, NeumorphicTheme::success()), distance(background, NeumorphicTheme::success()));

        chip.setColor(NeumorphicTheme::danger());
        const QColor red = padding(shot(chip));
        EXPECT_LT(distance(red, NeumorphicTheme::danger()), distance(green, NeumorphicTheme::danger()));

        chip.setFilled(true);
        EXPECT_LT(distance(padding(shot(chip)), NeumorphicTheme::danger()), 30);
    }
}

TEST_F(ChipTest, ItGrowsWithItsTextAndOnlyAClickableChipAnswers) {
    Chip chip(QStringLiteral("2/3"));
    const int narrow = chip.sizeHint().width();
    chip.setText(QStringLiteral("12 Accounts"));
    EXPECT_GT(chip.sizeHint().width(), narrow);
    const int withoutIcon = chip.sizeHint().width();
    chip.setIcon(AppIcon::People);
    EXPECT_GT(chip.sizeHint().width(), withoutIcon);

    QSignalSpy clicks(&chip, &Chip::clicked);
    chip.resize(chip.sizeHint());
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.rect().center());
    EXPECT_EQ(clicks.count(), 0);
    chip.setClickable(true);
    QTest::mouseClick(&chip, Qt::LeftButton, {}, chip.rect().center());
    QTest::keyClick(&chip, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(chip.focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace kesto
