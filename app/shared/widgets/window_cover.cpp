/*
 * Keeps a child widget stretched over its window through an event filter on that window, and
 * closes it once. Subclasses open with cover(), and Escape or an outside press reaches their
 * cancel().
 */
#include "shared/widgets/window_cover.h"

#include "core/localization/app_localization.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kesto {

WindowCover::WindowCover(QWidget* window) : QWidget(window) {
    setLayoutDirection(textDirection());
    window->installEventFilter(this);
}

void WindowCover::cover() {
    // Read before the cover is shown, while the window's focus is still the page's.
    m_previousFocus = window()->focusWidget();
    show();
    raise();
}

bool WindowCover::uncover() {
    if (m_closed) return false;
    m_closed = true;
    hide();
    // The keys go back where they were (the page's Escape included), not to whatever follows
    // the cover in the window's focus chain.
    if (m_previousFocus && m_previousFocus->isVisible()) m_previousFocus->setFocus(Qt::OtherFocusReason);
    // Deferred because the call may come from this widget's own key or mouse handler, through
    // cancel().
    deleteLater();
    return true;
}

void WindowCover::place() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
}

void WindowCover::paintDim(QPainter& painter) const { painter.fillRect(rect(), QColor(0, 0, 0, 90)); }

void WindowCover::mousePressEvent(QMouseEvent* event) {
    if (!panelRect().contains(event->position().toPoint())) cancel();
    else QWidget::mousePressEvent(event);
}

void WindowCover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        // Skipping the base handler leaves the event accepted, so Escape does not travel on to the
        // parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WindowCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The resize is only observed; the window still handles it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
