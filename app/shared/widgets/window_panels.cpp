#include "shared/widgets/window_panels.h"

#include "shared/widgets/blocking_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace kesto {
namespace {

constexpr char kClosedByLock[] = "kestoClosedByLock";

// The kit's panels are children of the window they cover.
bool closePanelsOver(QWidget* window) {
    bool closed = false;
    for (ConfirmDialog* question : window->findChildren<ConfirmDialog*>(Qt::FindDirectChildrenOnly)) {
        if (question->isHidden()) continue;  // on its way out (the window itself may be minimised)
        question->finish(false);
        closed = true;
    }
    for (BottomSheet* sheet : window->findChildren<BottomSheet*>(Qt::FindDirectChildrenOnly)) {
        if (sheet->isHidden()) continue;  // on its way out (the window itself may be minimised)
        sheet->dismiss();
        closed = true;
    }
    for (PageOverlay* overlay : window->findChildren<PageOverlay*>(Qt::FindDirectChildrenOnly)) {
        if (overlay->isHidden()) continue;  // on its way out (the window itself may be minimised)
        overlay->finish({});
        closed = true;
    }
    for (BlockingDialog* wait : window->findChildren<BlockingDialog*>(Qt::FindDirectChildrenOnly)) {
        if (wait->isHidden()) continue;  // on its way out (the window itself may be minimised)
        wait->hide();
        wait->deleteLater();
        closed = true;
    }
    for (SnackBar* bar : window->findChildren<SnackBar*>()) {
        bar->hide();
        bar->deleteLater();
    }
    for (ShowcaseHost* tour : window->findChildren<ShowcaseHost*>()) {
        if (!tour->isRunning()) continue;
        tour->dismiss();
        closed = true;
    }
    return closed;
}

}  // namespace

bool closedByLock(const QObject* dialog) { return dialog && dialog->property(kClosedByLock).toBool(); }

void closeEveryPanel(QWidget* mainWindow) {
    // Closing one panel may open another (a dismissed question's flow shows a message), so
    // this goes round until a pass finds nothing left, a few times at most.
    for (int pass = 0; pass < 4; ++pass) {
        bool closed = false;
        for (int i = 0; i < 16; ++i) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) break;
            popup->close();
            closed = true;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == mainWindow || top->isHidden()) continue;
            if (auto* dialog = qobject_cast<QDialog*>(top)) {
                dialog->setProperty(kClosedByLock, true);
                dialog->reject();  // an exec() returns Rejected
            }
            else if (!top->windowFlags().testFlag(Qt::ToolTip))
                top->close();
            closed = true;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QPointer<QWidget> window(top);
            if (window && closePanelsOver(window)) closed = true;
        }
        if (!closed) return;
    }
}

}  // namespace kesto
