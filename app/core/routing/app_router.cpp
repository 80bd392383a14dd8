/*
 * Turns locations into pages on a stack and shows the top one. Both go and push enter navigate,
 * which matches a route and waits for its redirect; placeOrDivert then asks the gate, and place
 * builds the widget, replaces or extends the stack and calls show. Redirects and diversions
 * re-enter navigate with the same serial and a count one higher, so a chain is bounded and still
 * gives way to a newer navigation. A push's promise travels with its page and is completed by pop
 * or discard, or when its navigation is overtaken.
 */
#include "core/routing/app_router.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_error_page.h"
#include "core/routing/way_back.h"
#include "core/state/when_finished.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kesto {

// Compares segment by segment: "/invoices/detail/:id" against "/invoices/detail/42" gives id = 42.
// The caller's map is written only on a full match, so a failed attempt leaves it as it was.
bool matchPattern(const QString& pattern, const QString& path, QMap<QString, QString>* parameters) {
    const QStringList want = pattern.split('/', Qt::SkipEmptyParts);
    const QStringList have = path.split('/', Qt::SkipEmptyParts);
    // "/invoices/detail/" has no id: a trailing slash never makes an empty parameter match.
    if (want.size() != have.size() || (path.endsWith('/') && path != QStringLiteral("/"))) return false;
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // Decoded after the split, so an encoded slash ends up inside the parameter instead of
        // separating segments.
        if (want[i].startsWith(':'))
            found.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        else if (want[i] != have[i])
            return false;
    }
    if (parameters) *parameters = found;
    return true;
}

namespace {

// A page that goes without pop() answers its pusher with an empty value.
void answerEmpty(const std::shared_ptr<QPromise<QVariant>>& result) {
    // Pages placed by go have no promise, and a popped page has already given its answer.
    if (!result) return;
    result->addResult(QVariant());
    result->finish();
}

// The plain frame used when no shell builder is given (router tests).
class PlainShell : public ShellFrame {
public:
    explicit PlainShell(QWidget* navigator) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
    }
    void setCurrentPath(const QString& path) override { setProperty("currentPath", path); }
};

// "/invoices?tab=due" gives the path "/invoices" and the query tab=due, while uri keeps the full
// text. A location with only a query has the path "/".
RouterState stateFor(const QString& location, const QVariant& extra) {
    RouterState state;
    state.uri = location;
    const QUrl url(location);
    state.path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    state.query = QUrlQuery(url);
    state.extra = extra;
    return state;
}

}  // namespace

AppRouter::AppRouter(std::vector<RouteDef> routes, ShellBuilder shell, const QString& initialLocation, QObject* parent)
    : QObject(parent), m_routes(std::move(routes)), m_shellBuilder(std::move(shell)) {
    m_view = new QWidget();
    m_view->setObjectName(QStringLiteral("RouterView"));
    m_root = new QStackedLayout(m_view);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_navigator = new QStackedWidget();
    m_navigator->setObjectName(QStringLiteral("ShellNavigator"));
    catchStrayBackKeys(*this);
    // Comes last because placing a page needs both stacks to exist.
    go(initialLocation);
}

AppRouter::~AppRouter() {
    // Pushers of pages still on the stack get their answer before the widgets go.
    for (auto& page : m_pages) answerEmpty(page.result);
    if (!m_navigator->parent()) delete m_navigator;  // no shell page was ever shown
    delete m_view.data();  // owns every page and the shell
}

QWidget* AppRouter::view() const { return m_view; }

// The first match in table order wins, so "/invoices/new" must stand before "/invoices/:id" to be
// reached. The state is filled in even without a match, since the error page shows its uri.
const RouteDef* AppRouter::match(const QString& location, RouterState* state) const {
    RouterState s = stateFor(location, {});
    for (const auto& route : m_routes) {
        if (matchPattern(route.pattern, s.path, &s.pathParameters)) {
            if (state) *state = s;
            return &route;
        }
    }
    if (state) *state = s;
    return nullptr;
}

void AppRouter::go(const QString& location, const QVariant& extra) {
    // A new serial makes any navigation still waiting for its redirect stale.
    navigate(location, extra, false, nullptr, 0, ++m_serial);
}

QFuture<QVariant> AppRouter::push(const QString& location, const QVariant& extra) {
    auto result = std::make_shared<QPromise<QVariant>>();
    result->start();
    auto future = result->future();
    navigate(location, extra, true, result, 0, ++m_serial);
    return future;
}

void AppRouter::navigate(const QString& location, const QVariant& extra, bool push,
                         std::shared_ptr<QPromise<QVariant>> result, int redirects, quint64 serial) {
    Page page;
    page.route = match(location, &page.state);
    page.state.extra = extra;
    page.result = result;
    if (page.route && page.route->redirect) {
        // With a limit of 5, five hops are followed; if the location then reached has a redirect
        // too, it is not asked and the error page is shown.
        if (redirects >= redirectLimit) {
            qWarning().noquote() << "[Router] Too many redirects at" << location;
            page.route = nullptr;
        } else {
            auto decision = page.route->redirect(page.state);
            // Captures by value, because it may run long after navigate has returned.
            auto resume = [this, location, extra, push, result, redirects, serial, page](QFuture<std::optional<QString>> done) mutable {
                // A later navigation wins over one still waiting for its redirect.
                if (serial != m_serial) {
                    answerEmpty(result);
                    return;
                }
                std::optional<QString> target;
                try {
                    target = resultOf(done);
                } catch (const std::exception& e) {
                    qWarning().noquote() << "[Router] Redirect of" << location << "failed:" << e.what();
                }
                // A redirect naming its own location means "stay", which keeps it from looping.
                // One that threw leaves no target, so its page also goes on to the gate.
                if (target && *target != location) {
                    navigate(*target, extra, push, result, redirects + 1, serial);
                    return;
                }
                placeOrDivert(std::move(page), location, push, redirects, serial);
            };
            whenFinished(decision, this, std::move(resume));  // a decision ready already goes on at once
            return;
        }
    }
    placeOrDivert(std::move(page), location, push, redirects, serial);
}

void AppRouter::placeOrDivert(Page page, const QString& location, bool push, int redirects, quint64 serial) {
    if (const std::optional<Diversion> to = diversion(page)) {
        if (redirects < redirectLimit) {
            // The promise moves on to the page diverted to, so that page answers the pusher. The
            // original extra is dropped unless the gate passes it along in its own.
            navigate(to->location, to->extra, push, page.result, redirects + 1, serial);
            return;
        }
        // Past the limit a page the gate still holds back is not found rather than shown.
        qWarning().noquote() << "[Router] Too many redirects at" << location;
        page.route = nullptr;
    }
    place(std::move(page), push);
}

// Error pages have no route and are never held back, which is why clearing the route is enough to
// end a chain.
std::optional<AppRouter::Diversion> AppRouter::diversion(const Page& page) const {
    if (!m_gate || !page.route) return std::nullopt;
    return m_gate(*page.route, page.state);
}

void AppRouter::place(Page page, bool push) {
    // Built while the old stack still stands, so a screen under construction can still ask the
    // router about the current page.
    page.widget = buildPage(page);
    if (!push) {
        std::vector<Page> old;
        // The old pages leave m_pages before they are discarded, so the loop runs over a list that
        // a pusher's reaction to its answer cannot change.
        old.swap(m_pages);
        for (auto& p : old) discard(p);
    }
    // Taken before the page is moved into the stack.
    QWidget* widget = page.widget;
    m_pages.push_back(std::move(page));
    if (m_pages.back().route && !m_pages.back().route->noWayBack) giveWayBack(*this, widget, push);
    show();
}

namespace {
// Set only while a route's build function runs; pageParent hands it out.
QWidget* building = nullptr;
}  // namespace

QWidget* AppRouter::pageParent() { return building; }

// Always returns a widget already added to its stack. An unmatched location, a route without a
// build function, a build that returns null and one that throws all end as the error page.
QWidget* AppRouter::buildPage(const Page& page) {
    QWidget* widget = nullptr;
    QString failure;
    // An unmatched location fills the whole view, while a shell route that fails to build shows
    // its error inside the shell.
    const bool inShell = page.route && page.route->inShell;
    if (page.route) {
        const QVariantMap args = page.route->arguments(page.state);
        if (!page.route->build) {
            // Every route has its screen; one without is a fault of the table, shown as such.
            failure = page.route->screen + QStringLiteral(" has no screen to show at ") + page.state.uri;
            qWarning().noquote() << "[Router]" << failure;
        } else {
            // A page built while another builds (a screen that opens one) gets its own parent.
            struct Building {
                QWidget* outer;
                // Remembers the outer build's parent; the destructor puts it back even when the
                // build throws.
                explicit Building(QWidget* parent) : outer(std::exchange(building, parent)) {}
                ~Building() { building = outer; }
            } during(inShell ? static_cast<QWidget*>(m_navigator) : m_view.data());
            try {
                widget = page.route->build(page.state, args);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                qWarning().noquote() << "[Router] Building" << page.route->screen << "failed:" << failure;
            }
        }
        if (widget) widget->setObjectName(page.route->screen);
    }
    if (!widget) {
        auto* error = new RouterErrorPage(page.state.uri, failure);
        connect(error, &RouterErrorPage::leave, this, [this] {
            if (canPop())
                pop();
            else
                go(QStringLiteral("/dashboard"));
        });
        widget = error;
        widget->setObjectName(QStringLiteral("RouterErrorPage"));
    }
    if (inShell)
        m_navigator->addWidget(widget);
    else
        m_root->addWidget(widget);
    return widget;
}

// Answers a waiting pusher, then takes the widget out of its stack and has it deleted later.
// Clearing the promise keeps it from being answered twice.
void AppRouter::discard(Page& page) {
    answerEmpty(page.result);
    page.result.reset();
    if (page.widget) {
        page.widget->hide();
        // Sizeless: a child destroyed repaints where it stood in its parent, which is where the
        // page that replaced it stands now.
        page.widget->resize(0, 0);
        // The parent tells which stack holds the page: the navigator for shell pages, the root
        // layout for the others.
        if (auto* parent = page.widget->parentWidget()) {
            if (auto* stack = qobject_cast<QStackedWidget*>(parent))
                stack->removeWidget(page.widget);
            else
                m_root->removeWidget(page.widget);
        }
        page.widget->deleteLater();
    }
}

// Leaves m_serial alone, so a navigation waiting for its redirect still goes ahead after a pop.
void AppRouter::pop(const QVariant& result) {
    if (!canPop()) return;
    // A page the gate holds back stays covered (by the lock) until the gate lets it through.
    if (diversion(m_pages[m_pages.size() - 2])) {
        qDebug().noquote() << "[Router] Pop refused: the page below is held back";
        return;
    }
    // Taken off the stack before the pusher is answered, so code reacting to the answer already
    // finds the page below as the current one.
    Page top = std::move(m_pages.back());
    m_pages.pop_back();
    if (top.result) {
        top.result->addResult(result);
        top.result->finish();
        // Cleared so that discard only tears the widget down and does not send an empty answer
        // after the real one.
        top.result.reset();
    }
    discard(top);
    show();
}

void AppRouter::show() {
    const Page& top = m_pages.back();
    if (top.route && top.route->inShell) {
        // The shell is built with the first shell page and then kept; it takes in the navigator,
        // so later shell pages only switch inside it.
        if (!m_shell) {
            m_shell = m_shellBuilder ? m_shellBuilder(m_navigator, top.state.path) : new PlainShell(m_navigator);
            m_shell->setObjectName(QStringLiteral("Shell"));
            m_root->addWidget(m_shell);
        }
        // The page and path are set before the shell is raised, so it does not come up with the
        // previous page.
        m_navigator->setCurrentWidget(top.widget);
        m_shell->setCurrentPath(top.state.path);
        m_root->setCurrentWidget(m_shell);
    } else {
        m_root->setCurrentWidget(top.widget);
    }
    // Every widget just shown has posted a request to be drawn; taken now, they join the
    // window's next paint rather than drawing the page again after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // Emitted last, when the accessors and the visible widget agree.
    emit locationChanged(top.state.uri);
}

// These accessors need at least one placed page: back() on an empty stack is undefined.
QString AppRouter::currentLocation() const { return m_pages.back().state.uri; }
QString AppRouter::currentPath() const { return m_pages.back().state.path; }
const RouterState& AppRouter::currentState() const { return m_pages.back().state; }
const RouteDef* AppRouter::currentRoute() const { return m_pages.back().route; }
QWidget* AppRouter::currentPage() const { return m_pages.back().widget; }

// A widget is not its own ancestor, hence the separate comparison. isAncestorOf stays within one
// window, so a dialog opened from the page does not count as inside it.
bool AppRouter::isShowing(const QWidget* widget) const {
    const QWidget* page = currentPage();
    return widget && page && (page == widget || page->isAncestorOf(widget));
}

}  // namespace kesto
