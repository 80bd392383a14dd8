// The mouse wheel turned over a widget as the window system delivers it: to the widget under
// the pointer, which may hand it on to those below (QTest has no wheel of its own).
#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace kesto::testing {

// `notches` below 0 turns the wheel down (towards the user), as scrolling down a page does.
// False when something else lies over the widget's middle, so the wheel would not reach it.
inline bool turnWheel(QWidget* over, int notches) {
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    QWidget* hit = window->childAt(inWindow);
    if (!hit || (hit != over && !over->isAncestorOf(hit))) return false;
    const QPointF local = hit->mapFrom(window, QPointF(inWindow));
    QWheelEvent wheel(local, hit->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system's: sendEvent() would mark it as the program's own, which Qt never
    // hands on to the widgets below.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(hit, &wheel);
    QCoreApplication::processEvents();
    return true;
}

}  // namespace kesto::testing
