#include "core/routing/way_back.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_router.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

namespace kesto {
namespace {

bool isBackKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
           (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
}

// Sees the keys the page's widgets left unhandled on their way up to the page.
class BackKeys : public QObject {
public:
    BackKeys(AppRouter& router, QWidget* page) : QObject(page), m_router(&router), m_page(page) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_page || event->type() != QEvent::KeyPress) return false;
        if (!isBackKey(static_cast<QKeyEvent*>(event))) return false;
        if (!m_router || !m_router->canPop() || m_router->currentPage() != m_page) return false;
        m_router->pop();
        return true;
    }

private:
    QPointer<AppRouter> m_router;
    QPointer<QWidget> m_page;
};

bool hasBackButton(QWidget* page) {
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (isBackButton(button) && button->isVisibleTo(page)) return true;
    }
    return false;
}

}  // namespace

bool isBackButton(const QAbstractButton* button) {
    const QString name = button->accessibleName();
    return name == QStringLiteral("Back") || name == tx("back");
}

void giveWayBack(AppRouter& router, QWidget* page) {
    if (!page) return;
    new BackKeys(router, page);
    // Alt+Left is taken by some fields on its way up (a combo box moves its choice), so it is a
    // shortcut of the page; Escape stays a key the fields may use first (a search clears).
    bool ownAltLeft = false;
    for (QShortcut* shortcut : page->findChildren<QShortcut*>())
        ownAltLeft |= shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_Left);
    if (!ownAltLeft) {
        auto* altLeft = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), page);
        altLeft->setContext(Qt::WidgetWithChildrenShortcut);
        QPointer<AppRouter> keyGuard(&router);
        QObject::connect(altLeft, &QShortcut::activated, page, [keyGuard, page] {
            if (keyGuard && keyGuard->canPop() && keyGuard->currentPage() == page) keyGuard->pop();
        });
    }
    if (hasBackButton(page)) return;
    auto* header = page->findChild<ScreenHeader*>();
    if (!header || !header->backButton() || !header->backButton()->isHidden()) return;
    header->setBackVisible(true);
    QPointer<AppRouter> guard(&router);
    QObject::connect(header, &ScreenHeader::backClicked, page, [guard, page] {
        // The screen's own handler may already have left.
        if (guard && guard->canPop() && guard->currentPage() == page) guard->pop();
    });
}

}  // namespace kesto
