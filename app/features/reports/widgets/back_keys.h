// The keys that leave a page pushed on top of another: Escape and Alt+Left.
#pragma once

#include <QKeyEvent>

namespace kesto {

inline bool isBackKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
           (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
}

}  // namespace kesto
