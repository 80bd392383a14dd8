// The pieces the line icons are drawn from: a stroke in pixels stays as thin at any size, one in
// grid units grows with the box, and an icon tile of a feature's own draws its glyph in the
// tile's centre at its share of the width; tiles and chips alike are drawn once.
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/icon_paths.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <memory>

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

// A tile of a feature's own that draws a bar at the side its glyph names.
class SideTile : public IconTile {
public:
    SideTile(const QString& side, const QColor& color) : IconTile(color, 40, {}), m_side(side) {}
    static inline int drawn = 0;

protected:
    void paintGlyph(QPainter& p, const QRectF& box) const override {
        ++drawn;
        p.fillRect(m_side == "left" ? QRectF(box.left(), box.top(), 4, box.height()) : QRectF(box.right() - 4, box.top(), 4, box.height()),
                   Qt::black);
    }
    QString glyphKey() const override { return "side-" + m_side; }

private:
    QString m_side;
};

QImage pictureOf(QWidget& widget) {
    QImage canvas(widget.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    widget.render(&canvas, {}, {}, QWidget::DrawChildren);
    return canvas;
}

// Where a picture's dark ink lies, from 0 (left) to 1 (right).
double inkCentre(const QImage& image) {
    double sum = 0, weight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double ink = 255 - qGray(image.pixel(x, y));
            sum += ink * x;
            weight += ink;
        }
    return weight > 0 ? sum / weight / image.width() : 0.5;
}

// Tiles and chips that look alike are drawn once and copied; whatever tells two apart (the
// glyph, the colour, the word, the reading direction, the theme) is drawn for each.
TEST_F(IconTileGlyphTest, LookalikesAreDrawnOnceAndEveryDifferenceShows) {
    QPixmapCache::clear();
    SideTile::drawn = 0;
    SideTile left(QStringLiteral("left"), Qt::blue), again(QStringLiteral("left"), Qt::blue),
        right(QStringLiteral("right"), Qt::blue), red(QStringLiteral("left"), Qt::red);
    const QImage l = pictureOf(left), a = pictureOf(again), r = pictureOf(right), d = pictureOf(red);
    EXPECT_EQ(SideTile::drawn, 3) << "the second left tile is a copy";
    EXPECT_EQ(l, a);
    EXPECT_NE(l, r);
    EXPECT_LT(inkCentre(l), 0.5);
    EXPECT_GT(inkCentre(r), 0.5);
    EXPECT_NE(l, d);

    auto chip = [](const QString& word, Qt::LayoutDirection direction) {
        auto badge = std::make_unique<Badge>(word, QColor(0xFF1E88E5), Badge::Style::Chip);
        badge->setLayoutDirection(direction);
        badge->resize(120, badge->sizeHint().height());
        return badge;
    };
    const QImage paid = pictureOf(*chip(QStringLiteral("PAID"), Qt::LeftToRight));
    EXPECT_EQ(paid, pictureOf(*chip(QStringLiteral("PAID"), Qt::LeftToRight)));
    EXPECT_NE(paid, pictureOf(*chip(QStringLiteral("SENT"), Qt::LeftToRight)));
    // The word stands at the leading side: left, or right in a right-to-left screen.
    const QImage rtl = pictureOf(*chip(QStringLiteral("PAID"), Qt::RightToLeft));
    EXPECT_LT(inkCentre(paid), 0.45);
    EXPECT_GT(inkCentre(rtl), 0.55);
    // A chip given a longer word (a card shown again for another invoice) asks for its room.
    auto reused = chip(QStringLiteral("PAID"), Qt::LeftToRight);
    const int narrow = reused->sizeHint().width();
    reused->setText(QStringLiteral("PARTIALLY PAID"), QColor(0xFFFB8C00));
    EXPECT_GT(reused->sizeHint().width(), narrow + 20);

    Badge posted(QStringLiteral("POSTED"), QColor(0xFF43A047));
    posted.resize(posted.sizeHint());
    const QImage light = pictureOf(posted);
    NeumorphicTheme::setDark(true);
    const QImage dark = pictureOf(posted);
    NeumorphicTheme::setDark(false);
    EXPECT_NE(light, dark) << "the badge's word is lighter in the dark theme";
}

}  // namespace
}  // namespace kesto
