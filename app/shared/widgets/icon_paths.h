// The pieces line icons are drawn from, on the 24-unit grid of the application's icons, and
// the one routine that strokes them into a box. A feature with icons of its own lists their
// outlines and hands them to strokeIconPaths:
//
//   using namespace iconPaths;
//   const QList<QPainterPath> tick{polyline({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}}), circle(12, 12, 9)};
//   strokeIconPaths(painter, tick, box, color, 1.8, StrokeUnit::Grid);
#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <initializer_list>

class QPainter;

namespace kesto {

namespace iconPaths {

QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r);
QPainterPath circle(qreal cx, qreal cy, qreal r);
QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry);
// One cubic Bezier segment: its two control points and where it ends.
struct Cubic {
    QPointF c1, c2, to;
};
// Cubic segments one after the other, starting at `from` (a drop, a heart, a pin).
QPainterPath curves(QPointF from, std::initializer_list<Cubic> segments);
// Part of a circle, from `startDeg` over `sweepDeg` (Qt's angles: counter-clockwise from 3 o'clock).
QPainterPath arc(qreal cx, qreal cy, qreal r, qreal startDeg, qreal sweepDeg);

}  // namespace iconPaths

// What a stroke width is counted in: device-independent pixels (the kit's icons: as thin at
// 40 pixels as at 16) or grid units (the report and expense icons: thicker as they grow).
enum class StrokeUnit { Pixels, Grid };

// Strokes `paths` in round caps and joins, the grid centred at the largest square in `box`.
void strokeIconPaths(QPainter& painter, const QList<QPainterPath>& paths, const QRectF& box, const QColor& color,
                     qreal strokeWidth, StrokeUnit unit);

}  // namespace kesto
