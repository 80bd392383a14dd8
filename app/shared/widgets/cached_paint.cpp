#include "shared/widgets/cached_paint.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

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
    const QString full = QStringLiteral("kesto-paint:%1x%2@%3:").arg(size.width()).arg(size.height()).arg(dpr) + key;
    QPixmap pixmap;
    if (!QPixmapCache::find(full, &pixmap)) {
        pixmap = QPixmap(size * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.setFont(widget.font());
            draw(p);
        }
        QPixmapCache::insert(full, pixmap);
    }
    painter.drawPixmap(at, pixmap);
}

}  // namespace kesto
