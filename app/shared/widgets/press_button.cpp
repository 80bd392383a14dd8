/*
 * Key, hover and state events end in either click() or lookChanged(); the latter comes after the
 * base class has handled the event, so an override reads the new state.
 */
#include "shared/widgets/press_button.h"

#include <QEvent>
#include <QKeyEvent>

namespace kesto {

void PressButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Does nothing while the button is disabled.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);  // Space
}

void PressButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    lookChanged();
}

void PressButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    lookChanged();
}

void PressButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::StyleChange) lookChanged();
}

}  // namespace kesto
