/*
 * Draws the product mark from a gradient tile and a centred letter, in one free function that
 * takes a caller's painter and in a fixed-size widget that paints itself through that function.
 */
#include "shared/widgets/app_logo.h"

#include "core/theme/money_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace kesto {

void paintAppLogo(QPainter& p, const QRectF& box) {
    const qreal side = qMin(box.width(), box.height());
    const QRectF tile(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, moneyColors::brandLight());
    fill.setColorAt(1, moneyColors::brand());
    QPainterPath rounded;
    rounded.addRoundedRect(tile, side * 0.22, side * 0.22);
    p.fillPath(rounded, fill);
    QFont f = p.font();
    f.setBold(true);
    // The letter takes 56% of the side: a 40-pixel tile gives int(22.4) = 22 pixels, and sides
    // under 15 fall back to 8.
    f.setPixelSize(qMax(8, int(side * 0.56)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(tile, Qt::AlignCenter, QStringLiteral("K"));
    p.restore();
}

AppLogo::AppLogo(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

void AppLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintAppLogo(p, rect());
}

}  // namespace kesto
