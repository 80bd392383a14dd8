#include "shared/widgets/cached_paint.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

namespace kesto {

void paintCached(QPainter& painter, const QWidget& widget, const QString& key, const std::function<void(QPainter&)>& draw) {
    const qreal dpr = widget.devicePixelRatioF();
    const QSize size = widget.size();
    if (size.isEmpty()) return;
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
    painter.drawPixmap(0, 0, pixmap);
}

}  // namespace kesto
