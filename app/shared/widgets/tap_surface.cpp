/*
 * Turns mouse and key input into one clicked() signal and reports state changes through
 * tapStateChanged(). A left press arms the surface, and the matching release disarms it before
 * deciding whether it was a click; keys emit at once without arming. Input it does not use goes to
 * the QWidget handlers.
 */
#include "shared/widgets/tap_surface.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kesto {

TapSurface::TapSurface(QWidget* parent, Tap tap) : QWidget(parent), m_tappable(tap == Tap::On) {
    if (!m_tappable) return;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TapSurface::setTappable(bool tappable) {
    m_tappable = tappable;
    // Forgets a press in progress, so its release cannot click even if the surface is made
    // tappable again meanwhile.
    m_pressed = false;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    tapStateChanged();
}

void TapSurface::mousePressEvent(QMouseEvent* event) {
    if (!m_tappable || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    tapStateChanged();
}

void TapSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tappable || event->button() != Qt::LeftButton || !m_pressed) return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    tapStateChanged();
    // Emitted last, with the press already cleared and reported: slots see the settled state. A
    // release outside the surface only disarms it.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void TapSurface::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (m_tappable && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TapSurface::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    tapStateChanged();
}

void TapSurface::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    tapStateChanged();
}

void TapSurface::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Tracked while untappable too, so isHovered() is right as soon as taps are switched on.
    m_hovered = true;
    if (m_tappable) tapStateChanged();
}

void TapSurface::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovered = false;
    if (m_tappable) tapStateChanged();
}

}  // namespace kesto
