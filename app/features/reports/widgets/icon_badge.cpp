/*
 * Paints a badge's icon from either icon set, picking the painter by the type the variant holds.
 */
#include "features/reports/widgets/icon_badge.h"

#include <QPainter>

namespace kesto {

IconBadge::IconBadge(Icon icon, QColor color, int size, Shape shape, QWidget* parent)
    : IconTile(color, size, {.radius = 12, .glyphShare = 0.5}, parent), m_icon(icon) {
    setRound(shape == Shape::Circle);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Both enums count from 0, so the prefix keeps their keys apart: ReportIcon::List gives "report0",
// and the first AppIcon cannot collide with it.
QString IconBadge::glyphKey() const {
    if (const auto* app = std::get_if<AppIcon>(&m_icon)) return QStringLiteral("app%1").arg(int(*app));
    return QStringLiteral("report%1").arg(int(std::get<ReportIcon>(m_icon)));
}

void IconBadge::paintGlyph(QPainter& painter, const QRectF& box) const {
    if (const auto* app = std::get_if<AppIcon>(&m_icon))
        paintAppIcon(painter, *app, box, color());
    else
        paintReportIcon(painter, std::get<ReportIcon>(m_icon), box, color());
}

}  // namespace kesto
