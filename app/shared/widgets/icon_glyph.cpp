/*
 * Paints one icon in a fixed square, calling the stored colour function on each paint.
 */
#include "shared/widgets/icon_glyph.h"

#include <QPainter>

namespace kesto {

IconGlyph::IconGlyph(AppIcon icon, int size, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)) {
    setFixedSize(size, size);
}

// The colour is captured by value, so this glyph keeps it whatever the theme does.
IconGlyph::IconGlyph(AppIcon icon, int size, const QColor& color, QWidget* parent)
    : IconGlyph(icon, size, [color] { return color; }, parent) {}

void IconGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintAppIcon(p, m_icon, QRectF(rect()).adjusted(1, 1, -1, -1), m_color(), 1.9);
}

}  // namespace kesto
