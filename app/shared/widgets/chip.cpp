/*
 * Paints a small rounded label and works out the size it needs. Setters that alter the text, icon,
 * font size or padding ask the layout to measure again; those for colour, fill, tint and radius
 * only repaint. Measuring and painting both derive the content width from the same font, icon side
 * and gap, so a change to one must be made in the other or the group no longer fits the padding.
 */
#include "shared/widgets/chip.h"

#include "core/theme/neumorphic_theme.h"

#include <QPainter>

namespace kesto {

namespace {
constexpr int kGap = 5;
}  // namespace

Chip::Chip(const QString& text, std::optional<QColor> color, QWidget* parent)
    : TapSurface(parent, Tap::Off), m_text(text), m_color(color) {
    setObjectName(QStringLiteral("chip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Chip::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Chip::setColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

// Looked up on each call, so a chip without its own colour takes the theme's current brand at its
// next paint.
QColor Chip::color() const { return m_color ? *m_color : NeumorphicTheme::colors().brand; }

void Chip::setIcon(std::optional<AppIcon> icon) {
    m_icon = icon;
    updateGeometry();
    update();
}

void Chip::setFilled(bool filled) {
    m_filled = filled;
    update();
}

void Chip::setPixelSize(int pixelSize) {
    m_pixelSize = pixelSize;
    updateGeometry();
    update();
}

void Chip::setPadding(int horizontal, int vertical) {
    m_padX = horizontal;
    m_padY = vertical;
    updateGeometry();
    update();
}

void Chip::setTint(qreal alpha) {
    m_tint = alpha;
    update();
}

void Chip::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void Chip::setClickable(bool clickable) { setTappable(clickable); }

QFont Chip::chipFont() const {
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(m_pixelSize);
    f.setWeight(QFont::Bold);
    return f;
}

// The icon is a square as high as the font. With the default padding, a font 15 high and text 40
// wide give 60 by 23; an icon adds 15 + 5, making it 80 wide.
QSize Chip::sizeHint() const {
    const QFontMetrics fm(chipFont());
    const int iconSide = m_icon ? fm.height() : 0;
    const int width = 2 * m_padX + fm.horizontalAdvance(m_text) + (m_icon ? iconSide + kGap : 0);
    return {width, fm.height() + 2 * m_padY};
}

void Chip::paintEvent(QPaintEvent*) {
    const bool dark = NeumorphicTheme::isDark();
    const QColor base = color();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel on each side leaves room for the focus outline, which is stroked along the
    // edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_radius ? *m_radius : r.height() / 2;
    p.setPen(hasFocusRing() ? QPen(base, 1.4) : Qt::NoPen);
    const qreal tint = m_tint ? *m_tint : dark ? 0.24 : 0.14;
    p.setBrush(m_filled ? base : NeumorphicTheme::withAlpha(base, tint));
    p.drawRoundedRect(r, radius, radius);
    // Filled wins over the rest. Only a theme-driven tint lightens the ink in the dark; a tint set
    // to 0 still counts as set.
    const QColor ink = m_filled ? QColor(Qt::white) : (dark && !m_tint ? base.lighter(135) : base);
    const QFont f = chipFont();
    const QFontMetrics fm(f);
    const int iconSide = m_icon ? fm.height() : 0;
    const int content = fm.horizontalAdvance(m_text) + (m_icon ? iconSide + kGap : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Centred as a group, the icon on the leading side.
    qreal x = (width() - content) / 2.0;
    QRectF iconBox, textBox;
    if (m_icon) {
        // In an 80 wide chip with that content of 60, x starts at 10. Left to right, the icon is
        // at 10 and the text at 30; right to left, the text stays at 10 and the icon goes to 10 +
        // 60 - 15 = 55.
        const qreal iconX = rtl ? x + content - iconSide : x;
        iconBox = QRectF(iconX, (height() - iconSide) / 2.0, iconSide, iconSide).adjusted(1, 1, -1, -1);
        x = rtl ? x : x + iconSide + kGap;
    }
    textBox = QRectF(x, 0, fm.horizontalAdvance(m_text) + 1, height());
    if (m_icon) paintAppIcon(p, *m_icon, iconBox, ink, 2.0);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignCenter, m_text);
}

}  // namespace kesto
