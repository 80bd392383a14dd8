/*
 * Turns a raised box into a button by handling its mouse and key events itself. A left press sinks
 * the surface and is remembered, and the release raises it again and reports the click; the keys
 * report theirs on the press, without sinking it. Focus changes only repaint, since the ring is
 * drawn over the box in the paint step.
 */
#include "shared/widgets/clickable_box.h"

#include "core/theme/neumorphic_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kesto {

ClickableBox::ClickableBox(QWidget* child, QWidget* parent) : NeumorphicBox(child, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_down = true;
    setPressed(true);
}

void ClickableBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_down) return;
    m_down = false;
    setPressed(false);
    // The widget that took the press also gets the release, wherever the pointer is by then, so
    // dragging off the box before letting go cancels the click.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClickableBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    NeumorphicBox::keyPressEvent(event);
}

void ClickableBox::focusInEvent(QFocusEvent* event) {
    NeumorphicBox::focusInEvent(event);
    update();
}

void ClickableBox::focusOutEvent(QFocusEvent* event) {
    NeumorphicBox::focusOutEvent(event);
    update();
}

void ClickableBox::paintEvent(QPaintEvent* event) {
    NeumorphicBox::paintEvent(event);
    if (!hasFocus() || focusPolicy() == Qt::NoFocus) return;
    // A keyboard user sees where the focus is.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = NeumorphicTheme::colors().brand;
    ring.setAlpha(140);
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(surfacePath());
}

}  // namespace kesto
