#include "features/invoices/widgets/sheet_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace kesto {

void paintSheetGlyph(QPainter& p, SheetGlyph glyph, const QRectF& box, const QColor& color, bool rtl) {
    const double side = std::min(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.scale(side / 24, side / 24);
    if (rtl) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case SheetGlyph::Chat: {
        QPainterPath path;
        path.addEllipse(QRectF(3, 3.5, 18, 16));
        p.drawPath(path);
        p.drawPolyline(QPolygonF({QPointF(6.5, 17), QPointF(4, 21.5), QPointF(9.5, 19.3)}));
        p.drawLine(QPointF(8, 10), QPointF(16, 10));
        p.drawLine(QPointF(8, 13.5), QPointF(13.5, 13.5));
        break;
    }
    case SheetGlyph::Phone: {
        QPainterPath path;
        path.moveTo(6, 3.5);
        path.lineTo(9.5, 3.5);
        path.lineTo(11, 8);
        path.lineTo(8.8, 9.6);
        path.cubicTo(10, 12.4, 11.6, 14, 14.4, 15.2);
        path.lineTo(16, 13);
        path.lineTo(20.5, 14.5);
        path.lineTo(20.5, 18);
        path.cubicTo(20.5, 19.5, 19.4, 20.5, 18, 20.5);
        path.cubicTo(10.5, 20, 4, 13.5, 3.5, 6);
        path.cubicTo(3.5, 4.6, 4.5, 3.5, 6, 3.5);
        p.drawPath(path);
        break;
    }
    case SheetGlyph::Copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(16, 5), QPointF(16, 4.5), QPointF(15, 3), QPointF(5.5, 3), QPointF(4, 4.5),
                                  QPointF(4, 15), QPointF(5.5, 16.5), QPointF(6, 16.5)}));
        break;
    case SheetGlyph::Send: {
        QPainterPath path;
        path.moveTo(3, 11.5);
        path.lineTo(21, 3);
        path.lineTo(14.5, 21);
        path.lineTo(11, 13.2);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(11, 13.2), QPointF(21, 3));
        break;
    }
    case SheetGlyph::Share:
        p.drawEllipse(QPointF(17.5, 5.5), 2.6, 2.6);
        p.drawEllipse(QPointF(6.5, 12), 2.6, 2.6);
        p.drawEllipse(QPointF(17.5, 18.5), 2.6, 2.6);
        p.drawLine(QPointF(8.8, 10.7), QPointF(15.2, 6.8));
        p.drawLine(QPointF(8.8, 13.3), QPointF(15.2, 17.2));
        break;
    case SheetGlyph::Print:
        p.drawPolyline(QPolygonF({QPointF(6.5, 8), QPointF(6.5, 3), QPointF(17.5, 3), QPointF(17.5, 8)}));
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.drawRect(QRectF(6.5, 13.5, 11, 7.5));
        p.drawLine(QPointF(9, 16.5), QPointF(15, 16.5));
        break;
    case SheetGlyph::PdfPage:
        p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(6, 3), QPointF(4.5, 4.5), QPointF(4.5, 19.5), QPointF(6, 21),
                                  QPointF(18, 21), QPointF(19.5, 19.5), QPointF(19.5, 8.5), QPointF(14, 3),
                                  QPointF(14, 8.5), QPointF(19.5, 8.5)}));
        p.drawLine(QPointF(8, 13), QPointF(16, 13));
        p.drawLine(QPointF(8, 16.5), QPointF(13.5, 16.5));
        break;
    case SheetGlyph::Slip:
        p.drawPolyline(QPolygonF({QPointF(6, 21), QPointF(6, 3), QPointF(18, 3), QPointF(18, 21), QPointF(16, 19.5),
                                  QPointF(14, 21), QPointF(12, 19.5), QPointF(10, 21), QPointF(8, 19.5), QPointF(6, 21)}));
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
        p.drawLine(QPointF(9, 15), QPointF(12.5, 15));
        break;
    case SheetGlyph::ChevronEnd:
        p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
        break;
    }
    p.restore();
}

void paintTintedTile(QPainter& p, SheetGlyph glyph, const QRectF& tile, const QColor& color, const QColor& tint) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(tile, 12, 12);
    p.restore();
    paintSheetGlyph(p, glyph, tile.adjusted(tile.width() * 0.24, tile.height() * 0.24, -tile.width() * 0.24,
                                            -tile.height() * 0.24),
                    color);
}

}  // namespace kesto
