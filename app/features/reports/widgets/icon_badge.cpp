#include "features/reports/widgets/icon_badge.h"

#include <QPainter>

namespace kesto {

IconBadge::IconBadge(Icon icon, QColor color, int size, Shape shape, QWidget* parent)
    : IconTile(color, size, {.radius = 12, .glyphShare = 0.5}, parent), m_icon(icon) {
    setRound(shape == Shape::Circle);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconBadge::paintGlyph(QPainter& painter, const QRectF& box) const {
    if (const auto* app = std::get_if<AppIcon>(&m_icon))
        paintAppIcon(painter, *app, box, color());
    else
        paintReportIcon(painter, std::get<ReportIcon>(m_icon), box, color());
}

}  // namespace kesto
