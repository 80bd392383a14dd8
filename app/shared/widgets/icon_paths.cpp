/*
 * Helpers turn grid coordinates into painter paths, and strokeIconPaths maps the 24-unit grid onto
 * a box and draws them as unfilled outlines.
 */
#include "shared/widgets/icon_paths.h"

#include <QPainter>
#include <algorithm>

namespace kesto {

namespace iconPaths {

// The first point only places the pen; an empty list gives an empty path, and the line is not
// closed.
QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r) { return ellipse(cx, cy, r, r); }

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath curves(QPointF from, std::initializer_list<Cubic> segments) {
    QPainterPath path(from);
    for (const Cubic& c : segments) path.cubicTo(c.c1, c.c2, c.to);
    return path;
}

QPainterPath arc(qreal cx, qreal cy, qreal r, qreal startDeg, qreal sweepDeg) {
    QPainterPath path;
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, sweepDeg);
    return path;
}

}  // namespace iconPaths

void strokeIconPaths(QPainter& painter, const QList<QPainterPath>& paths, const QRectF& box, const QColor& color,
                     qreal strokeWidth, StrokeUnit unit) {
    const qreal side = std::min(box.width(), box.height());
    // Paired with restore below, so the caller's transform, pen and brush come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // In a 40 by 24 box at the origin the side is 24, so the grid starts at (8, 0).
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // The grid is scaled, so a width in pixels is counted back into grid units.
    const qreal width = unit == StrokeUnit::Pixels ? strokeWidth * 24.0 / side : strokeWidth;
    // Two pixels in a 48-pixel square become 1 grid unit, which the scale of 2 draws two pixels
    // wide.
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& path : paths) painter.drawPath(path);
    painter.restore();
}

}  // namespace kesto
