/*
 * Turns window visibility changes into paused and resumed signals, one for each real change of
 * state.
 */
#include "core/platform/qt/qt_app_lifecycle.h"

namespace kesto {

QtAppLifecycle::QtAppLifecycle(QWindow* window, QObject* parent) : AppLifecycle(parent), m_window(window) {
    if (m_window) connect(m_window, &QWindow::visibilityChanged, this, &QtAppLifecycle::update);
}

void QtAppLifecycle::update(QWindow::Visibility visibility) {
    const bool paused = visibility == QWindow::Minimized || visibility == QWindow::Hidden;
    if (paused == m_paused) return;
    // Stored before the signal, so that a slot asking isPaused() gets the new state.
    m_paused = paused;
    if (paused)
        emit this->paused();
    else
        emit resumed();
}

}  // namespace kesto
