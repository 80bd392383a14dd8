// The kit's bare icon: drawn in the colour its function gives at each paint, so a glyph in a
// theme colour follows a switch of the theme; a fixed colour stays.
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/icon_glyph.h"

#include <QImage>

namespace kesto {
namespace {

class IconGlyphTest : public testing::ScreenTest {
protected:
    // The colour of the most opaque pixel: the middle of a stroke.
    static QColor ink(IconGlyph& glyph) {
        QImage canvas(glyph.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        glyph.render(&canvas, {}, {}, QWidget::DrawChildren);  // no background: only the strokes
        const QImage image = canvas.convertToFormat(QImage::Format_ARGB32);
        QColor best(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > best.alpha()) best = image.pixelColor(x, y);
        return best;
    }
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    }
};

TEST_F(IconGlyphTest, AThemeColourFollowsTheThemeAndAFixedOneStays) {
    IconGlyph themed(AppIcon::Info, 24, [] { return NeumorphicTheme::colors().textPrimary; });
    IconGlyph fixed(AppIcon::Info, 24, QColor(Qt::red));
    EXPECT_EQ(themed.size(), QSize(24, 24));
    EXPECT_EQ(themed.icon(), AppIcon::Info);
    QList<QColor> seen;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        setLook(dark, "en");
        const QColor expected = NeumorphicTheme::colors().textPrimary;
        EXPECT_TRUE(near(ink(themed), expected)) << ink(themed).name().toStdString() << " " << expected.name().toStdString();
        EXPECT_TRUE(near(ink(fixed), QColor(Qt::red))) << ink(fixed).name().toStdString();
        seen << expected;
    }
    EXPECT_FALSE(near(seen[0], seen[1]));  // the two themes' colours differ, so the check means something
}

}  // namespace
}  // namespace kesto
