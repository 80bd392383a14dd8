#include "shared/widgets/loading_spinner.h"

#include "core/theme/neumorphic_theme.h"

#include <QPainter>

namespace kesto {

LoadingSpinner::LoadingSpinner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoadingSpinner"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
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
    const qreal side = m_diameter;
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    QPen pen(m_color.value_or(NeumorphicTheme::colors().brand), std::max(2.0, m_diameter / 9.0), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

}  // namespace kesto
