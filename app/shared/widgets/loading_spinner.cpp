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
    const qreal side = 32;
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    QPen pen(NeumorphicTheme::colors().brand, 3.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(box, -m_angle * 16, 270 * 16);
}

}  // namespace kesto
