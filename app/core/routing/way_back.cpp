#include "core/routing/way_back.h"

#include "core/localization/app_localization.h"
#include "core/routing/app_router.h"
#include "core/routing/page_header.h"
#include "core/state/when_finished.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QShortcut>

namespace kesto {
namespace {

constexpr char kFallback[] = "kestoBackFallback";

bool isBackKey(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
           (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
}

QAbstractButton* visibleBackButton(QWidget* page) {
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (isBackButton(button) && button->isVisibleTo(page)) return button;
    }
    return nullptr;
}

bool goBackFrom(AppRouter* router, QWidget* page, bool pushed);

// Sees the keys the page's widgets left unhandled on their way up to the page.
class BackKeys : public QObject {
public:
    BackKeys(AppRouter& router, QWidget* page, bool pushed) : QObject(page), m_router(&router), m_page(page), m_pushed(pushed) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_page || event->type() != QEvent::KeyPress) return false;
        if (!isBackKey(static_cast<QKeyEvent*>(event))) return false;
        return goBackFrom(m_router, m_page, m_pushed);
    }

private:
    QPointer<AppRouter> m_router;
    QPointer<QWidget> m_page;
    bool m_pushed;
};

// Whether the focused widget lies in what the router shows (its shell or a page), not in
// something laid over it: a sheet, a question or an overlay is a child of the window (or of the
// view, when the view is the window) that the router's stack does not hold.
bool inRoutedContent(QWidget* view, QWidget* focus) {
    QWidget* top = focus;
    while (top && top->parentWidget() != view) top = top->parentWidget();
    return top && view->layout() && view->layout()->indexOf(top) >= 0;
}

// Sees every key press that reaches the router's window itself, which happens when no widget
// below it took it: either the focus is nowhere, or it sits outside the shown page.
class StrayBackKeys : public QObject {
public:
    explicit StrayBackKeys(AppRouter& router) : QObject(&router), m_router(&router) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_router) return false;
        // The copy handed to the page climbs back up here when nobody took it: it ends here
        // (handing it on again would never end).
        if (m_forwarding) return watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
        auto* window = static_cast<QWidget*>(watched);
        QWidget* view = m_router->view();
        if (!window->isWindow() || !view || view->window() != window) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isBackKey(key)) return false;
        QWidget* page = m_router->currentPage();
        if (!page || !page->isVisible()) return false;
        QWidget* focus = QApplication::focusWidget();
        const bool nowhere = !focus || focus == window || focus == view;
        // The page saw it on its way up and let it be; a sheet or overlay over the page keeps its
        // own keys (Alt+Left there must not take the page away under it).
        if (!nowhere && (focus == page || page->isAncestorOf(focus) || !inRoutedContent(view, focus))) return false;
        if (nowhere) page->setFocus(Qt::OtherFocusReason);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        m_forwarding = true;
        QCoreApplication::sendEvent(page, &copy);
        m_forwarding = false;
        // A back key is the page's or nobody's: a root page leaves it unused, and no one else
        // (the window) gets it.
        return true;
    }

private:
    QPointer<AppRouter> m_router;
    bool m_forwarding = false;
};

constexpr char kLeaveCheck[] = "kestoLeaveCheck";

// The question a page asks before it is left, kept with the page.
class LeaveQuestion : public QObject {
public:
    LeaveQuestion(QWidget* page, LeaveCheck check) : QObject(page), m_check(std::move(check)) { setObjectName(kLeaveCheck); }
    QFuture<bool> ask() const { return m_check(); }
    QFuture<bool> pending;  // the question up now, if any

private:
    LeaveCheck m_check;
};

LeaveQuestion* leaveQuestionOf(const QWidget* page) {
    // The form may sit inside the widget the router placed.
    return page ? page->findChild<LeaveQuestion*>(QLatin1String(kLeaveCheck)) : nullptr;
}

// A pushed page pops; a page the router went to without a push leads to its fallback. A page
// with unsaved input asks first.
bool goBackFrom(AppRouter* router, QWidget* page, bool pushed) {
    if (!router || !page || router->currentPage() != page) return false;
    if (pushed ? !router->canPop() : backFallback(page).isEmpty()) return false;
    QPointer<AppRouter> guard(router);
    QPointer<QWidget> from(page);
    whenMayLeave(page, [guard, from, pushed] {
        if (!guard || !from || guard->currentPage() != from) return;
        if (pushed) {
            if (guard->canPop()) guard->pop();
        } else if (const QString fallback = backFallback(from); !fallback.isEmpty()) {
            guard->go(fallback);
        }
    });
    return true;
}

}  // namespace

void setLeaveCheck(QWidget* page, LeaveCheck check) {
    delete page->findChild<LeaveQuestion*>(QLatin1String(kLeaveCheck), Qt::FindDirectChildrenOnly);
    new LeaveQuestion(page, std::move(check));
}

void whenMayLeave(QWidget* page, std::function<void()> leave) {
    LeaveQuestion* question = leaveQuestionOf(page);
    if (!question) {
        leave();
        return;
    }
    // A second Escape or click while the question is up changes nothing.
    if (question->pending.isValid() && !question->pending.isFinished()) return;
    question->pending = question->ask();
    whenFinished(question->pending, question, [leave = std::move(leave)](QFuture<bool> answer) {
        bool mayLeave = false;
        try {
            mayLeave = resultOf(answer);
        } catch (const std::exception&) {
            // A question closed without an answer keeps the page.
        }
        if (mayLeave) leave();
    });
}

void catchStrayBackKeys(AppRouter& router) { new StrayBackKeys(router); }

void setBackFallback(QWidget* page, const QString& location) { page->setProperty(kFallback, location); }

QString backFallback(const QWidget* page) { return page->property(kFallback).toString(); }

void leavePage(AppRouter& router, const QWidget* page) {
    if (!router.isShowing(page)) return;
    QPointer<AppRouter> guard(&router);
    QPointer<const QWidget> from(page);
    whenMayLeave(const_cast<QWidget*>(page), [guard, from] {
        if (!guard || !from || !guard->isShowing(from)) return;
        if (guard->canPop())
            guard->pop();
        else if (const QString fallback = backFallback(from); !fallback.isEmpty())
            guard->go(fallback);
    });
}

bool isBackButton(const QAbstractButton* button) {
    const QString name = button->accessibleName();
    return name == QStringLiteral("Back") || name == tx("back");
}

void giveWayBack(AppRouter& router, QWidget* page, bool pushed) {
    if (!page || (!pushed && backFallback(page).isEmpty())) return;
    new BackKeys(router, page, pushed);
    // Alt+Left is taken by some fields on its way up (a combo box moves its choice), so it is a
    // shortcut of the page; Escape stays a key the fields may use first (a search clears).
    bool ownAltLeft = false;
    for (QShortcut* shortcut : page->findChildren<QShortcut*>())
        ownAltLeft |= shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_Left);
    if (!ownAltLeft) {
        auto* altLeft = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), page);
        altLeft->setContext(Qt::WidgetWithChildrenShortcut);
        QPointer<AppRouter> keyGuard(&router);
        QObject::connect(altLeft, &QShortcut::activated, page, [keyGuard, page, pushed] { goBackFrom(keyGuard, page, pushed); });
    }
    if (!pushed || visibleBackButton(page)) return;
    auto* header = page->findChild<PageHeader*>();
    if (!header || !header->backArrowHidden()) return;
    header->setBackVisible(true);
    QPointer<AppRouter> guard(&router);
    QObject::connect(header, &PageHeader::backClicked, page, [guard, page] {
        // The screen's own handler may already have left.
        if (guard && guard->canPop() && guard->currentPage() == page) goBackFrom(guard, page, true);
    });
}

}  // namespace kesto
