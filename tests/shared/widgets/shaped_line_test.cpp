// One shaping of a line serves every widget that draws the same text in the same font, and is
// made again when the fonts the program has change.
#include "shared/widgets/shaped_line.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// Checks shapedLine by asking for the same and for different lines and comparing the layouts that
// come back. An equal layout means an earlier shaping was reused; a different one means the text
// was shaped afresh. The helper builds each font anew from the application's default, so reuse has
// to rest on equal font values, not on one shared font object.
QFont sized(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

TEST(ShapedLineTest, ATextIsShapedOncePerFontAndMeasuresAsThePainterMeasures) {
    QWidget a, b;
    const ShapedLine first = shapedLine(QStringLiteral("Paid in full"), sized(14), &a);
    // Stops here on an empty layout, since two empty ones would compare equal and pass as reuse
    // below.
    ASSERT_TRUE(first.layout);
    EXPECT_EQ(shapedLine(QStringLiteral("Paid in full"), sized(14), &b).layout, first.layout) << "another widget, the same text";
    EXPECT_NE(shapedLine(QStringLiteral("Paid in full"), sized(15), &a).layout, first.layout);
    EXPECT_NE(shapedLine(QStringLiteral("Paid in full"), sized(14, QFont::Bold), &a).layout, first.layout);
    EXPECT_NE(shapedLine(QStringLiteral("Paid"), sized(14), &a).layout, first.layout);

    const QFontMetricsF metrics(sized(14), &a);
    EXPECT_NEAR(first.advance, metrics.horizontalAdvance(QStringLiteral("Paid in full")), 0.01);
    // Ascent plus descent only: the font's leading is not part of the height.
    EXPECT_NEAR(first.height, metrics.ascent() + metrics.descent(), 0.01);
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(first.direction, Qt::LeftToRight);
    EXPECT_EQ(shapedLine(QStringLiteral("فاتورة مدفوعة"), sized(14), &a).direction, Qt::RightToLeft);
}

TEST(ShapedLineTest, ATextBrokenIntoLinesHasNoLine) {
    QWidget w;
    // The separator is a single character inside the string, and it alone makes the layout empty;
    // the same words joined by a space do get one.
    EXPECT_FALSE(shapedLine(QStringLiteral("Paid") + QChar(QChar::LineSeparator) + QStringLiteral("in full"), sized(14), &w).layout);
    EXPECT_TRUE(shapedLine(QStringLiteral("Paid in full"), sized(14), &w).layout);
}

TEST(ShapedLineTest, ANewFontInTheProgramShapesAgain) {
    QWidget w;
    const ShapedLine before = shapedLine(QStringLiteral("Total due"), sized(13), &w);
    // Sent by hand, so the test needs no font file to install.
    emit qGuiApp->fontDatabaseChanged();
    const ShapedLine after = shapedLine(QStringLiteral("Total due"), sized(13), &w);
    ASSERT_TRUE(after.layout);
    EXPECT_NE(after.layout, before.layout);
}

}  // namespace
}  // namespace kesto
