#include "features/reports/widgets/icon_badge.h"

#include <QPainter>

namespace kesto {

IconBadge::IconBadge(Icon icon, QColor color, int size, Shape shape, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)), m_shape(shape) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_color;
    fill.setAlphaF(0.1f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const QRectF box(rect());
    if (m_shape == Shape::Circle)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 12, 12);
    const qreal side = width() * 0.5;
    const QRectF glyph((width() - side) / 2, (height() - side) / 2, side, side);
    if (const auto* app = std::get_if<AppIcon>(&m_icon))
        paintAppIcon(p, *app, glyph, m_color);
    else
        paintReportIcon(p, std::get<ReportIcon>(m_icon), glyph, m_color);
}

}  // namespace kesto
