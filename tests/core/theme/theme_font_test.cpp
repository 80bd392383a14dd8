#include "core/theme/neumorphic_theme.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// The families the text is drawn in, run by run.
QStringList familiesOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
    return families;
}

// The interface is set in Inter; Arabic and Urdu letters, which Inter does not carry, keep the
// Noto faces they had.
TEST(ThemeFont, InterForTheInterfaceTheNotoFacesForArabicScript) {
    const QFont font = NeumorphicTheme::font();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    EXPECT_EQ(familiesOf(QStringLiteral("Green Valley Traders 1,250.00"), font), QStringList{"Inter"});
    for (const char* text : {"الفواتير", "انوائسز"}) {
        const QStringList families = familiesOf(QString::fromUtf8(text), font);
        ASSERT_FALSE(families.isEmpty()) << text;
        for (const QString& family : families) {
            EXPECT_NE(family, QStringLiteral("Inter")) << text;
            EXPECT_TRUE(family.startsWith(QStringLiteral("Noto"))) << text << " " << family.toStdString();
        }
    }
}

// The emoji of the messages (the add-business hint, its snack bar, the legal highlights) are
// drawn from the colour emoji face, in an English line as in an Arabic one, never as a box.
TEST(ThemeFont, EmojiComeFromTheColourEmojiFace) {
    const QFont font = NeumorphicTheme::font();
    for (const char* text : {"🔑 On your Windows PC", "🎉 \"Shop\" created!", "🔑 على جهاز الكمبيوتر"}) {
        SCOPED_TRACE(text);
        QTextLayout layout(QString::fromUtf8(text), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool drawn = false;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (run.rawFont().familyName() != QStringLiteral("Noto Color Emoji")) continue;
            for (quint32 glyph : run.glyphIndexes()) drawn = drawn || glyph != 0;
        }
        EXPECT_TRUE(drawn) << "no run of the emoji face with a real glyph";
    }
}

}  // namespace
}  // namespace kesto
