/*
 * Paints a round tool button by hand in layers: a tinted disc while hovered or pressed, a ring
 * while focused, then the icon. The setters store a value and request a repaint. Theme colours are
 * read in paintEvent and not stored, so the next paint picks up a changed theme.
 */
#include "shared/widgets/icon_button.h"

#include "core/theme/neumorphic_theme.h"

#include <QPainter>

namespace kesto {

IconButton::IconButton(AppIcon icon, QWidget* parent, int size) : QToolButton(parent), m_icon(icon) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
}

void IconButton::setAppIcon(AppIcon icon) {
    m_icon = icon;
    update();
}

void IconButton::setIconColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

void IconButton::setMirroredInRtl(bool mirrored) {
    m_mirror = mirrored;
    update();
}

void IconButton::enterEvent(QEnterEvent* event) {
    // The disc depends on underMouse(), so entering and leaving both need a repaint.
    update();
    QToolButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    update();
    QToolButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = NeumorphicTheme::colors();
    // A disabled button ignores its own icon colour.
    const QColor ink = isEnabled() ? m_color.value_or(colors.textPrimary) : colors.textSecondary;
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (underMouse() || isDown()) {
        QColor hover = ink;
        hover.setAlpha(isDown() ? 48 : 22);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawEllipse(disc);
    }
    if (hasFocus()) {
        QColor ring = colors.brand;
        ring.setAlpha(170);
        p.setPen(QPen(ring, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc.adjusted(1, 1, -1, -1));
    }
    const qreal side = std::min(width(), height()) * 0.55;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    // Maps x to width - x: in a 40-wide button a point at 10 lands at 30. The disc and ring are
    // symmetric and already drawn.
    if (m_mirror && layoutDirection() == Qt::RightToLeft) {
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    paintAppIcon(p, m_icon, box, ink, 2.0);
}

}  // namespace kesto
