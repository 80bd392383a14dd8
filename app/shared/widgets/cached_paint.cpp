/*
 * Looks up a finished pixmap by a key built from size, pixel ratio and the caller's own key, draws
 * it on a miss, and copies it to the painter. The cache may drop an entry, which is then drawn
 * again, so `draw` must give the same picture for the same key.
 */
#include "shared/widgets/cached_paint.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <bit>
#include <cmath>

namespace kesto {

void paintCached(QPainter& painter, const QWidget& widget, const QString& key, const std::function<void(QPainter&)>& draw) {
    paintCachedAt(painter, widget, QPointF(0, 0), widget.size(), key, draw);
}

void paintCachedAt(QPainter& painter, const QWidget& widget, QPointF at, QSize size, const QString& key,
                   const std::function<void(QPainter&)>& draw) {
    if (size.isEmpty()) return;
    if (at.x() != std::round(at.x()) || at.y() != std::round(at.y())) {
        painter.save();
        painter.translate(at);
        draw(painter);
        painter.restore();
        return;
    }
    const qreal dpr = widget.devicePixelRatioF();
    // The casts pick the integer overload of keyPart, as a plain int would be ambiguous between
    // the two. A 40 by 24 size gives "28x18".
    const QString full = QStringLiteral("kesto-paint:") + keyPart(quint32(size.width())) + QLatin1Char('x') +
                         keyPart(quint32(size.height())) + QLatin1Char('@') + keyPart(dpr) + QLatin1Char(':') + key;
    QPixmap pixmap;
    if (!QPixmapCache::find(full, &pixmap)) {
        pixmap = QPixmap(size * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        {
            // This painter ends with its block, before the pixmap is shared with the cache.
            QPainter p(&pixmap);
            p.setFont(widget.font());
            draw(p);
        }
        QPixmapCache::insert(full, pixmap);
    }
    painter.drawPixmap(at, pixmap);
}

QString keyPart(qreal value) { return QString::number(std::bit_cast<quint64>(value), 36); }

QString keyPart(quint32 value) { return QString::number(value, 16); }

}  // namespace kesto
