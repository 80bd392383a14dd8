/*
 * Paints a red bin as a button, with a tinted disc behind it while it is hovered, focused or
 * pressed.
 */
#include "shared/widgets/delete_icon_button.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/app_icons.h"

#include <QPainter>

namespace kesto {

DeleteIconButton::DeleteIconButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("deleteButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(tx("delete"));
    setAccessibleName(tx("delete"));
    // Room for the hover disc and the bin's stroke on every side, so nothing is cut off.
    setFixedSize(36, 36);
}

// underMouse() decides whether the disc is drawn, so entering and leaving must each ask for a
// repaint.
void DeleteIconButton::enterEvent(QEnterEvent*) { update(); }
void DeleteIconButton::leaveEvent(QEvent*) { update(); }

void DeleteIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Red);
    // Keyboard focus gets the same disc as hovering, and pressing deepens it from 0.12 to 0.22.
    // The disc is 32 wide in the 36 square, around a 20 wide icon.
    if (underMouse() || hasFocus() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(NeumorphicTheme::withAlpha(red, isDown() ? 0.22 : 0.12));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    QRectF icon(0, 0, 20, 20);
    icon.moveCenter(QRectF(rect()).center());
    paintAppIcon(p, AppIcon::Trash, icon, red, 1.9);
}

}  // namespace kesto
