/*
 * Paints a two-state switch and turns clicks into requests. A click emits flipped with the
 * opposite of m_on but leaves m_on alone, so the knob moves only once setOn is called with the new
 * value.
 */
#include "shared/widgets/toggle_switch.h"

#include "core/theme/neumorphic_theme.h"

#include <QPainter>

namespace kesto {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Uncheckable, so the base button keeps no second on/off state that could drift from m_on.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { emit flipped(!m_on); });
}

void ToggleSwitch::setOn(bool on) {
    if (on == m_on) return;
    m_on = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    update();
}

void ToggleSwitch::setActiveColor(const QColor& color) {
    m_active = color;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = NeumorphicTheme::isDark();
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    QColor trackColor = m_on ? m_active : (dark ? QColor(0xFF3F3F52u) : QColor(0xFFC5CCD6u));
    if (!isEnabled()) trackColor.setAlpha(110);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the fixed 52x30 size the track is 48x22 from (2, 4), so the knob is 18 wide and starts at
    // x = 4 when off and 50 - 18 - 2 = 30 when on.
    const qreal d = track.height() - 4;
    const qreal x = m_on ? track.right() - d - 2 : track.left() + 2;
    const QRectF knob(x, track.top() + 2, d, d);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(knob.translated(0, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    if (hasFocus()) {
        QPen ring(m_active, 1.5);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        // The 0.75 inset is half the pen width, which keeps the stroke inside the widget's sides.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 2.75, -0.75, -2.75), track.height() / 2 + 1, track.height() / 2 + 1);
    }
}

}  // namespace kesto
