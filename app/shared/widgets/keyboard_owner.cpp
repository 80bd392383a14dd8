#include "shared/widgets/keyboard_owner.h"

#include "shared/widgets/showcase_host.h"
#include "shared/widgets/window_cover.h"

#include <QApplication>
#include <QWidget>

namespace kesto {

bool hasKeyboard(const QWidget* widget) {
    if (!widget || !widget->isVisible()) return false;
    const QWidget* window = widget->window();
    if (QApplication::activePopupWidget()) return false;
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return false;
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus->window() != window) return false;
    for (const ShowcaseHost* tour : window->findChildren<ShowcaseHost*>())
        if (tour->isRunning() && !tour->isAncestorOf(widget)) return false;
    // The covers are children of the window, stacked in the order of its children: the last
    // one shown is on top, and only what it holds has the keys.
    const QObjectList& children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const auto* cover = qobject_cast<const WindowCover*>(*it);
        if (!cover || cover->isHidden() || cover->isClosed()) continue;
        return cover->isAncestorOf(widget);
    }
    return true;
}

}  // namespace kesto
