#include "shared/widgets/loading_spinner.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/frame_hold.h"

#include <QPainter>

#include <cmath>

namespace kesto {

LoadingSpinner::LoadingSpinner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoadingSpinner"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        // Only the arc moves: a spinner standing in for a whole page would otherwise repaint
        // the page's backgrounds under it sixty times a second.
        const int margin = int(std::ceil(penWidth() / 2)) + 2;  // the round caps and the antialiasing
        update(arcBox().toAlignedRect().adjusted(-margin, -margin, margin, margin));
    });
    // A wait that ends within a frame hold's limit is never drawn (see frame_hold.h).
    frameHold::whileShown(this);
}

void LoadingSpinner::setColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

void LoadingSpinner::setDiameter(int diameter) {
    m_diameter = diameter;
    updateGeometry();
    update();
}

qreal LoadingSpinner::penWidth() const { return std::max(2.0, m_diameter / 9.0); }

QRectF LoadingSpinner::arcBox() const {
    const qreal side = m_diameter;
    return {width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side};
}

void LoadingSpinner::showEvent(QShowEvent* event) {
    m_timer.start();
    QWidget::showEvent(event);
}

void LoadingSpinner::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void LoadingSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color.value_or(NeumorphicTheme::colors().brand), penWidth(), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(arcBox(), -m_angle * 16, 270 * 16);
}

}  // namespace kesto
