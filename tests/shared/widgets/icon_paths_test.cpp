// The pieces the line icons are drawn from: a stroke in pixels stays as thin at any size, one in
// grid units grows with the box, and an icon tile of a feature's own draws its glyph in the
// tile's centre at its share of the width.
#include "screen_test.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/icon_paths.h"

#include <QImage>
#include <QPainter>

namespace kesto {
namespace {

// The rows a mid-height horizontal stroke covers down the middle column of a `side` box.
int strokeRows(int side, qreal width, StrokeUnit unit) {
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    strokeIconPaths(p, {iconPaths::polyline({{4, 12}, {20, 12}})}, QRectF(0, 0, side, side), Qt::black, width, unit);
    p.end();
    int rows = 0;
    for (int y = 0; y < side; ++y)
        if (canvas.pixelColor(side / 2, y).alpha() > 128) ++rows;
    return rows;
}

TEST(IconPathsTest, APixelStrokeKeepsItsWidthAndAGridStrokeGrowsWithTheBox) {
    struct Case {
        int side;
        qreal width;
        StrokeUnit unit;
        int rows;
    };
    for (const Case& c : {Case{24, 2, StrokeUnit::Pixels, 2}, Case{48, 2, StrokeUnit::Pixels, 2},
                          Case{24, 2, StrokeUnit::Grid, 2}, Case{48, 2, StrokeUnit::Grid, 4},
                          Case{96, 2, StrokeUnit::Grid, 8}}) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(strokeRows(c.side, c.width, c.unit), c.rows);
    }
}

TEST(IconPathsTest, ThePiecesLieWhereTheirFiguresSay) {
    EXPECT_EQ(iconPaths::circle(12, 12, 9).boundingRect(), QRectF(3, 3, 18, 18));
    EXPECT_EQ(iconPaths::ellipse(12, 19, 2, 1).boundingRect(), QRectF(10, 18, 4, 2));
    EXPECT_EQ(iconPaths::roundedRect(3, 5, 18, 13, 2).boundingRect(), QRectF(3, 5, 18, 13));
    // The upper half of a circle: from 3 o'clock over the top to 9 o'clock.
    const QPainterPath top = iconPaths::arc(12, 12, 8, 0, 180);
    EXPECT_NEAR(top.boundingRect().top(), 4, 0.01);
    EXPECT_NEAR(top.boundingRect().bottom(), 12, 0.01);
    EXPECT_EQ(iconPaths::polyline({{1, 2}, {3, 4}, {5, 2}}).elementCount(), 3);
    // A move to the start, then three elements per segment, ending where the last one says.
    const QPainterPath drop = iconPaths::curves({12, 3}, {{{12, 3}, {5, 11}, {5, 15}}, {{5, 19}, {8, 21}, {12, 21}}});
    EXPECT_EQ(drop.elementCount(), 7);
    EXPECT_EQ(drop.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(drop.elementAt(0)), QPointF(12, 3));
    EXPECT_EQ(drop.currentPosition(), QPointF(12, 21));
}

class RecordingTile : public IconTile {
public:
    RecordingTile(int size, Look look) : IconTile(Qt::red, size, look) {}
    mutable QRectF drawnIn;

protected:
    void paintGlyph(QPainter&, const QRectF& box) const override { drawnIn = box; }
};

class IconTileGlyphTest : public testing::ScreenTest {};

TEST_F(IconTileGlyphTest, AFeaturesTileDrawsItsGlyphCentredAtItsShare) {
    RecordingTile kit(50, {});
    RecordingTile half(44, {.radius = 12, .glyphShare = 0.5});
    for (RecordingTile* tile : {&kit, &half}) {
        QImage canvas(tile->size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        tile->render(&canvas, {}, {}, QWidget::DrawChildren);
    }
    EXPECT_EQ(kit.drawnIn, QRectF(12, 12, 26, 26));
    EXPECT_EQ(half.drawnIn, QRectF(11, 11, 22, 22));
}

}  // namespace
}  // namespace kesto
