/*
 * Paints a one-pixel line in the muted text colour at a quarter opacity, reading the theme on each
 * paint so that a repaint follows a theme change.
 */
#include "shared/widgets/divider.h"

#include "core/theme/neumorphic_theme.h"

#include <QPainter>

namespace kesto {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QColor line = NeumorphicTheme::colors().textSecondary;
    line.setAlphaF(0.25);
    QPainter(this).fillRect(rect().adjusted(m_inset, 0, -m_inset, 0), line);
}

}  // namespace kesto
