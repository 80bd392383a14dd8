/*
 * Draws boxes into off-screen images, or reads back their shadows and outlines, and holds the
 * results against fixed colours or against another box. The image helpers resize the box they are
 * given before rendering it, so geometry read from that box afterwards belongs to the size just
 * drawn. Light or dark is one setting shared by the whole theme, so it is chosen before a box is
 * made or drawn and goes back to light after each test. The animation test needs a shown page and
 * waiting; the screenshot test checks only that a picture was saved.
 */
#include "core/theme/neumorphic_box.h"

#include "core/theme/neumorphic_theme.h"
#include "screenshot.h"
#include "wait.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

namespace kesto {
namespace {

class NeumorphicBoxTest : public ::testing::Test {
protected:
    // The dark flag is static and outlives the test, so without this reset a test that ended in
    // dark would hand its colours to the next one, which may count on light.
    void TearDown() override { NeumorphicTheme::setDark(false); }

    // Renders the box alone on the page background.
    static QImage grab(NeumorphicBox& box) {
        box.resize(220, 140);
        QImage image(box.size(), QImage::Format_ARGB32);
        image.fill(NeumorphicTheme::colors().background);
        // DrawChildren alone leaves out the window background render would otherwise paint, so
        // pixels the box does not touch keep exactly the fill colour, and tests can compare with
        // it.
        box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static QImage grabAt(NeumorphicBox& box, int width, int height) {
        box.resize(width, height);
        QImage image(box.size(), QImage::Format_ARGB32);
        image.fill(NeumorphicTheme::colors().background);
        box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static int lightness(const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness(); }
};

// A wide box is drawn from one small image of its look (the middle of a raised one filled with
// its colour): its ends are those of a box rendered whole (too narrow to be drawn from pieces),
// every column between them is the same, and that column is the whole box's middle one. Tall
// boxes are drawn from nine pieces, boxes of a card's height from three.
TEST_F(NeumorphicBoxTest, AWideBoxLooksAsIfRenderedWhole) {
    for (const int height : {700, 300, 90}) {
        for (const bool dark : {false, true}) {
            for (const bool pressed : {false, true}) {
                SCOPED_TRACE(std::to_string(height) + (dark ? " dark" : " light") + (pressed ? " pressed" : " raised"));
                NeumorphicTheme::setDark(dark);
                NeumorphicBox whole, wide;
                for (auto* box : {&whole, &wide}) {
                    box->setRadius(16);
                    box->setPressed(pressed);
                }
                // The two boxes differ only in width, 100 against 1000, so each pixel of the
                // narrow one has a known counterpart in the wide one.
                const QImage w = grabAt(whole, 100, height), v = grabAt(wide, 1000, height);
                int differing = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < 40; ++x) {
                        // Mismatches are counted, not expected one by one, so a broken look fails
                        // with a single number instead of thousands of messages. The right ends
                        // are matched from their outer edges inward: x = 0 pairs column 99 with
                        // 999, x = 39 pairs 60 with 960.
                        differing += w.pixel(x, y) != v.pixel(x, y);
                        differing += w.pixel(99 - x, y) != v.pixel(999 - x, y);
                    }
                EXPECT_EQ(differing, 0) << "the ends";
                int uneven = 0;
                // Column 500 is the reference for columns 100 to 899, so a seam or a gradient
                // along the stretched middle shows up as a count above zero.
                for (int x = 100; x < 900; ++x)
                    for (int y = 0; y < height; ++y) uneven += v.pixel(x, y) != v.pixel(500, y);
                EXPECT_EQ(uneven, 0) << "the middle";
                int unlike = 0;
                for (int y = 0; y < height; ++y) unlike += w.pixel(50, y) != v.pixel(500, y);
                EXPECT_EQ(unlike, 0) << "the middle column against the whole box's";
            }
        }
    }
}

// A paint of part of a box (a label under it changed) draws there what the whole box has, on a
// panel and on a card alike.
TEST_F(NeumorphicBoxTest, APartPaintedAgainIsAsTheWholeThere) {
    for (const auto& [pressed, height] : {std::pair{false, 400}, std::pair{true, 400}, std::pair{false, 106}, std::pair{true, 106}}) {
        SCOPED_TRACE(std::string(pressed ? "pressed " : "raised ") + std::to_string(height));
        NeumorphicBox box;
        box.setRadius(16);
        box.setPressed(pressed);
        const QImage whole = grabAt(box, 934, height);
        // The parts are a strip across the middle, the top left corner, a strip on the bottom edge
        // and one on the right edge (920 + 14 = 934). All fit inside the image at both heights: at
        // 106 the lowest rows are 86 to 105, so no pixel is read out of bounds.
        for (QRect part : {QRect(80, 28, 701, 24), QRect(0, 0, 60, 60), QRect(300, height - 20, 400, 20), QRect(920, 30, 14, 70)}) {
            SCOPED_TRACE(std::to_string(part.x()) + "," + std::to_string(part.y()));
            QImage image(box.size(), QImage::Format_ARGB32);
            image.fill(NeumorphicTheme::colors().background);
            // The part lands where it stands in the box (render places a region's corner at the offset).
            box.render(&image, part.topLeft(), QRegion(part), QWidget::DrawChildren);
            int differing = 0;
            // QRect::bottom() and right() name the last row and column inside the rectangle, hence
            // <=. For the first part that is rows 28 to 51, which is 24 rows.
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x) differing += image.pixel(x, y) != whole.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST_F(NeumorphicBoxTest, ShadowsFollowThePressedFlagAndTheTheme) {
    struct Case {
        bool dark, pressed;
        QRgb light, darkSide;
        QPointF lightOffset, darkOffset;
        QRgb background;
    };
    // Pressing swaps the sides as well as shrinking the offsets: the light shadow goes from (-6,
    // -6) to (2, 2) and the dark one from (6, 6) to (-2, -2). The colours depend on the theme
    // alone.
    const Case cases[] = {
        {false, false, 0xFFFFFFFF, 0xFFA3B1C6, {-6, -6}, {6, 6}, 0xFFE0E5EC},
        {false, true, 0xFFFFFFFF, 0xFFA3B1C6, {2, 2}, {-2, -2}, 0xFFE0E5EC},
        {true, false, 0xFF2A2A3D, 0xFF12121A, {-6, -6}, {6, 6}, 0xFF1E1E2C},
        {true, true, 0xFF2A2A3D, 0xFF12121A, {2, 2}, {-2, -2}, 0xFF1E1E2C},
    };
    for (const auto& c : cases) {
        NeumorphicTheme::setDark(c.dark);
        NeumorphicBox box;
        box.setPressed(c.pressed);
        // Read straight after setPressed with no event loop between, so a box that was never shown
        // must report its final shadows at once. The order is fixed: light first, dark second.
        const auto shadows = box.shadows();
        EXPECT_EQ(shadows[0].color.rgba(), c.light);
        EXPECT_EQ(shadows[1].color.rgba(), c.darkSide);
        EXPECT_EQ(shadows[0].offset, c.lightOffset);
        EXPECT_EQ(shadows[1].offset, c.darkOffset);
        for (const auto& s : shadows) {
            EXPECT_EQ(s.blurRadius, 15);
            EXPECT_EQ(s.inset, c.pressed);
        }
        EXPECT_EQ(box.surfaceColor().rgba(), c.background);
        // The palette's window colour has to equal the box's surface, or a raised box would stand
        // out from its page as a patch of another colour.
        EXPECT_EQ(NeumorphicTheme::current().color(QPalette::Window).rgba(), c.background);
    }
}

TEST_F(NeumorphicBoxTest, RaisedCastsLightUpLeftAndDarkDownRightPressedShadowsStayInside) {
    NeumorphicBox raised;
    QImage r = grab(raised);
    // Taken after grab has set the size to 220 x 140, and used again below for the pressed box,
    // which relies on both states having the same surface at that size.
    const QRect s = raised.surfaceRect().toRect();
    const int bg = NeumorphicTheme::colors().background.lightness();
    EXPECT_EQ(r.pixelColor(s.center()).rgb(), NeumorphicTheme::colors().background.rgb());
    EXPECT_GT(lightness(r, s.left() - 4, s.center().y()), bg);   // white shadow up-left
    EXPECT_GT(lightness(r, s.center().x(), s.top() - 4), bg);
    EXPECT_LT(lightness(r, s.right() + 4, s.center().y()), bg);  // dark shadow down-right
    EXPECT_LT(lightness(r, s.center().x(), s.bottom() + 4), bg);

    NeumorphicBox pressed;
    pressed.setPressed(true);
    QImage p = grab(pressed);
    EXPECT_EQ(lightness(p, s.left() - 4, s.center().y()), bg);  // nothing outside the surface
    EXPECT_EQ(lightness(p, s.right() + 4, s.center().y()), bg);
    // Inside a pressed box the sides are reversed: the dark shadow falls along the right edge and
    // the light one along the left, so two pixels in from each edge the right must be the darker.
    EXPECT_LT(lightness(p, s.right() - 2, s.center().y()), lightness(p, s.left() + 2, s.center().y()));
    EXPECT_NE(p.pixelColor(s.right() - 2, s.center().y()).rgb(), p.pixelColor(s.center()).rgb());

    // Cached: a second box of the same look draws the same pixels.
    NeumorphicBox again;
    EXPECT_EQ(grab(again), r);
}

TEST_F(NeumorphicBoxTest, ACircleIgnoresTheRadius) {
    NeumorphicBox a, b;
    for (auto* box : {&a, &b}) {
        box->resize(200, 120);
        box->setShape(NeumorphicBox::Shape::Circle);
    }
    a.setRadius(4);
    b.setRadius(40);
    EXPECT_EQ(a.surfacePath(), b.surfacePath());
    const QRectF bounds = a.surfacePath().boundingRect();
    // The widget is 200 x 120, so equal sides show that the circle is fitted into the rectangle
    // and not stretched to an ellipse.
    EXPECT_DOUBLE_EQ(bounds.width(), bounds.height());
    EXPECT_TRUE(a.surfacePath().contains(bounds.center()));
    // On a circle of radius 50, for example, this point lies 47 * 1.41, about 66, from the centre
    // and so outside.
    EXPECT_FALSE(a.surfacePath().contains(bounds.topLeft() + QPointF(3, 3)));  // no corner: round
    NeumorphicBox square;
    square.resize(200, 120);
    square.setRadius(4);
    // The counterpart that gives the circle check its meaning: with a corner radius of 4 the same
    // point is only about 1.4 from the corner arc's centre, so it lies inside.
    EXPECT_TRUE(square.surfacePath().contains(square.surfaceRect().topLeft() + QPointF(3, 3)));
}

TEST_F(NeumorphicBoxTest, ChangesAnimateOverAShortTime) {
    QWidget page;
    auto* box = new NeumorphicBox(new QLabel("x"), &page);
    page.resize(200, 120);
    page.show();
    box->setPressed(true);
    EXPECT_TRUE(box->isAnimating());
    // The flag changes at once while the look is still on its way, so callers can rely on
    // isPressed() during an animation.
    EXPECT_TRUE(box->isPressed());
    // Asserted, not just expected, so that the inset change below starts from a box at rest and
    // its own animation is the one waited for.
    ASSERT_TRUE(testing::waitUntil([&] { return !box->isAnimating(); }, 2000));
    box->setInsets(QMargins(4, 4, 4, 4));
    ASSERT_TRUE(testing::waitUntil([&] { return !box->isAnimating(); }, 2000));
    // The layout's margins are the insets plus 16 on each side, here 4 + 16 = 20, and are read
    // only once the animation has ended.
    EXPECT_EQ(box->layout()->contentsMargins(), QMargins(4, 4, 4, 4) + QMargins(16, 16, 16, 16));
}

TEST_F(NeumorphicBoxTest, Screenshots) {
    for (bool dark : {false, true}) {
        NeumorphicTheme::setDark(dark);
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(NeumorphicTheme::current());
        page.setFont(NeumorphicTheme::font());
        auto* row = new QHBoxLayout(&page);
        row->setContentsMargins(24, 24, 24, 24);
        row->setSpacing(8);
        auto make = [&](const QString& text, bool pressed, NeumorphicBox::Shape shape) {
            auto* label = new QLabel(text);
            label->setAlignment(Qt::AlignCenter);
            label->setFont(NeumorphicTheme::bodyLarge());
            auto* box = new NeumorphicBox(label);
            box->setShape(shape);
            if (pressed) {
                box->setPressed(true);
                box->setRadius(15);
            }
            box->setFixedSize(shape == NeumorphicBox::Shape::Circle ? QSize(130, 130) : QSize(220, 130));
            // The layout hands the box to the page as its parent, so everything made here is freed
            // with the page at the end of each round.
            row->addWidget(box);
        };
        make("Raised", false, NeumorphicBox::Shape::Rectangle);
        make("Pressed", true, NeumorphicBox::Shape::Rectangle);
        make("Circle", false, NeumorphicBox::Shape::Circle);
        // Room for the fixed sizes: 220 + 220 + 130 wide, two gaps of 8 and margins of 48 make 634
        // of 660; 130 + 48 makes 178 of 180.
        page.resize(660, 180);
        EXPECT_FALSE(testing::saveScreenshot(page, dark ? "neumorphic_box_dark" : "neumorphic_box_light").isEmpty());
    }
}

}  // namespace
}  // namespace kesto
