/*
 * Paints a flat round button with a back arrow and sets it in a bar beside a centred title.
 */
#include "shared/widgets/back_arrow.h"

#include "core/theme/neumorphic_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kesto {

BackArrow::BackArrow(QWidget* parent) : QToolButton(parent) {
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setAccessibleName(QStringLiteral("Back"));
}

void BackArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        QColor hover(NeumorphicTheme::brandColor);
        // A held button gets about twice the tint of a hovered one.
        hover.setAlpha(isDown() ? 50 : 24);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    // The sign flips the x offsets. In the 40-pixel button the centre is (20, 20), so
    // left-to-right the shaft runs from x = 27 to the tip at 13, and right-to-left the tip is at
    // 27.
    const qreal s = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    const QPointF c = QRectF(rect()).center();
    p.setPen(QPen(NeumorphicTheme::colors().textPrimary, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(c.x() + s * 7, c.y()), QPointF(c.x() - s * 7, c.y()));
    p.drawLine(QPointF(c.x() - s * 7, c.y()), QPointF(c.x() - s * 1, c.y() - 6));
    p.drawLine(QPointF(c.x() - s * 7, c.y()), QPointF(c.x() - s * 1, c.y() + 6));
}

BackArrow* addBackAndTitle(QHBoxLayout* bar, QLabel* title) {
    auto* back = new BackArrow;
    bar->addWidget(back);
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    // The width is already 40 here, before any layout has run, because the constructor fixes it.
    bar->addSpacing(back->width());
    return back;
}

}  // namespace kesto
