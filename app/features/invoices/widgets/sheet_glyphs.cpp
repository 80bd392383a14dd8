/*
 * Draws small line icons from paths laid out on a grid 24 units wide. outlines() supplies the
 * paths of a glyph, and paintSheetGlyph() mirrors them if asked and strokes them into the target
 * box. The icon and tile functions prepare a surface and then go through the same painting.
 */
#include "features/invoices/widgets/sheet_glyphs.h"

#include "shared/widgets/icon_paths.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

namespace kesto {

namespace {

using namespace iconPaths;

QPainterPath line(QPointF from, QPointF to) { return polyline({from, to}); }

// Joins the end to the start, so the stroke gets a proper corner there instead of two loose ends.
QPainterPath closed(QPainterPath path) {
    path.closeSubpath();
    return path;
}

// Each path in the list is a separate stroke, in grid units with y growing downwards.
QList<QPainterPath> outlines(SheetGlyph glyph) {
    switch (glyph) {
    case SheetGlyph::Chat:
        return {ellipse(12, 11.5, 9, 8), polyline({{6.5, 17}, {4, 21.5}, {9.5, 19.3}}), line({8, 10}, {16, 10}),
                line({8, 13.5}, {13.5, 13.5})};
    case SheetGlyph::Phone: {
        QPainterPath handset = polyline({{6, 3.5}, {9.5, 3.5}, {11, 8}, {8.8, 9.6}});
        handset.cubicTo(10, 12.4, 11.6, 14, 14.4, 15.2);
        handset.lineTo(16, 13);
        handset.lineTo(20.5, 14.5);
        handset.lineTo(20.5, 18);
        handset.cubicTo(20.5, 19.5, 19.4, 20.5, 18, 20.5);
        handset.cubicTo(10.5, 20, 4, 13.5, 3.5, 6);
        // The last curve returns to the starting point (6, 3.5), which completes the outline.
        handset.cubicTo(3.5, 4.6, 4.5, 3.5, 6, 3.5);
        return {handset};
    }
    case SheetGlyph::Copy:
        // The rear page is left open where the front one covers it, so no lines cross.
        return {roundedRect(8, 8, 12, 13, 2),
                polyline({{16, 5}, {16, 4.5}, {15, 3}, {5.5, 3}, {4, 4.5}, {4, 15}, {5.5, 16.5}, {6, 16.5}})};
    case SheetGlyph::Send:
        return {closed(polyline({{3, 11.5}, {21, 3}, {14.5, 21}, {11, 13.2}})), line({11, 13.2}, {21, 3})};
    case SheetGlyph::Share:
        // The connecting lines start at the rims: (8.8, 10.7) lies about 2.6 from the centre (6.5,
        // 12), the circle's radius.
        return {circle(17.5, 5.5, 2.6), circle(6.5, 12, 2.6), circle(17.5, 18.5, 2.6), line({8.8, 10.7}, {15.2, 6.8}),
                line({8.8, 13.3}, {15.2, 17.2})};
    case SheetGlyph::Print:
        return {polyline({{6.5, 8}, {6.5, 3}, {17.5, 3}, {17.5, 8}}), roundedRect(3, 8, 18, 9, 2),
                closed(polyline({{6.5, 13.5}, {17.5, 13.5}, {17.5, 21}, {6.5, 21}})), line({9, 16.5}, {15, 16.5})};
    case SheetGlyph::PdfPage:
        // One stroke goes round the page back to (14, 3), then down and across to draw the folded
        // corner.
        return {polyline({{14, 3}, {6, 3}, {4.5, 4.5}, {4.5, 19.5}, {6, 21}, {18, 21}, {19.5, 19.5}, {19.5, 8.5}, {14, 3},
                          {14, 8.5}, {19.5, 8.5}}),
                line({8, 13}, {16, 13}), line({8, 16.5}, {13.5, 16.5})};
    case SheetGlyph::Slip:
        return {polyline({{6, 21}, {6, 3}, {18, 3}, {18, 21}, {16, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {8, 19.5}, {6, 21}}),
                line({9, 8}, {15, 8}), line({9, 11.5}, {15, 11.5}), line({9, 15}, {12.5, 15})};
    case SheetGlyph::ChevronEnd: return {polyline({{9.5, 6}, {15.5, 12}, {9.5, 18}})};
    }
    // A value outside the enumerators gives no paths, so there is nothing to stroke.
    return {};
}

}  // namespace

void paintSheetGlyph(QPainter& p, SheetGlyph glyph, const QRectF& box, const QColor& color, bool rtl) {
    QList<QPainterPath> paths = outlines(glyph);
    // Mirrored about the grid's middle, for the glyphs that point along the reading direction.
    if (rtl)
        for (QPainterPath& path : paths) path = QTransform(-1, 0, 0, 1, 24, 0).map(path);
    // The stroke width of 1.9 is given in grid units, not in pixels.
    strokeIconPaths(p, paths, box, color, 1.9, StrokeUnit::Grid);
}

QIcon sheetGlyphIcon(SheetGlyph glyph, const QColor& color, int size, qreal inset) {
    QPixmap pixmap(QSize(size, size));
    // A new pixmap has undefined contents, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The inset applies to each side: size 24 with inset 2 leaves a box of 20. Twice the inset
    // must stay below the size.
    paintSheetGlyph(p, glyph, QRectF(inset, inset, size - 2 * inset, size - 2 * inset), color);
    return QIcon(pixmap);
}

void paintTintedTile(QPainter& p, SheetGlyph glyph, const QRectF& tile, const QColor& color, const QColor& tint) {
    // Keeps the brush, pen and render hint set here from reaching the caller's later drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(tile, 12, 12);
    p.restore();
    // A margin of 24 % on each side leaves 52 % for the glyph: a tile of 50 gives 12 + 26 + 12.
    paintSheetGlyph(p, glyph, tile.adjusted(tile.width() * 0.24, tile.height() * 0.24, -tile.width() * 0.24,
                                            -tile.height() * 0.24),
                    color);
}

}  // namespace kesto
