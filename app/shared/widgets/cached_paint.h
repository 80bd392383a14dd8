// Painting through the application's pixmap cache, for a small widget drawn alike on many cards
// (a status chip, an icon tile): the drawing runs once per look, size and pixel ratio, and each
// paint after it copies the pixmap. Antialiased fills and shaped text cost far more than the
// copy, and the raster engine would wake its helper threads for each small fill.
#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace kesto {

// Draws `draw` (in the widget's logical coordinates, on a transparent pixmap of its size) under
// `key`, or copies what an earlier paint of the same key drew. `key` names everything the
// drawing depends on but the widget's size and pixel ratio, which are added here. The painter
// starts as a widget's does (its font, the application's direction); the drawing sets its own
// pen and brush.
void paintCached(QPainter& painter, const QWidget& widget, const QString& key, const std::function<void(QPainter&)>& draw);
// The same for a part of the widget: `draw` paints a `size` pixmap from its own origin, which
// lands at `at`. Off whole pixels the drawing runs in place, so that its edges are not moved.
void paintCachedAt(QPainter& painter, const QWidget& widget, QPointF at, QSize size, const QString& key,
                   const std::function<void(QPainter&)>& draw);
// A number as a part of a key: exact, and a fraction of what QString::arg costs (which
// formats a double through the locale, at every paint).
QString keyPart(qreal value);
QString keyPart(quint32 value);

}  // namespace kesto
