// The URL router: a table of routes, a stack of pages and the widget that shows the top one.
//
//   router.go("/invoices");                 // replaces the whole stack
//   router.push("/invoices/detail/42");      // stacks a page; pop() returns to the one below
//   router.push("/unlock", QVariant("/settings"));   // with an extra
//
// Pages below the top stay alive, so going back finds them as they were. A location that
// matches no route shows the error page. Pages are deleted later, never inside the call that
// replaced them, so a screen may navigate from its own button.
#pragma once

#include "core/routing/route.h"
#include "core/routing/shell_frame.h"

#include <QObject>
#include <QPointer>
#include <QPromise>
#include <memory>
#include <vector>

class QStackedLayout;
class QStackedWidget;

namespace kesto {

class AppRouter : public QObject {
    Q_OBJECT
public:
    static constexpr int redirectLimit = 5;

    // Where a navigation must go instead of a page: nullopt lets it through. Asked without
    // waiting before every page is placed (after the route's own redirect) and before a pop
    // uncovers one, so nothing the gate holds back is ever shown.
    struct Diversion {
        QString location;
        QVariant extra;
    };
    using Gate = std::function<std::optional<Diversion>(const RouteDef& route, const RouterState& state)>;

    AppRouter(std::vector<RouteDef> routes, ShellBuilder shell, const QString& initialLocation, QObject* parent = nullptr);
    ~AppRouter() override;

    // The root navigator: shows the top page, inside the shell for shell routes.
    QWidget* view() const;

    void setGate(Gate gate) { m_gate = std::move(gate); }

    void go(const QString& location, const QVariant& extra = {});
    // Resolves with what pop() is given (an empty QVariant when the page goes otherwise).
    QFuture<QVariant> push(const QString& location, const QVariant& extra = {});
    bool canPop() const { return m_pages.size() > 1; }
    void pop(const QVariant& result = {});

    // The top page: its location as navigated (path and query), route and widget.
    QString currentLocation() const;
    QString currentPath() const;
    const RouterState& currentState() const;
    const RouteDef* currentRoute() const;  // nullptr on the error page
    QWidget* currentPage() const;
    // Whether the widget is the top page or inside it. A screen whose work ends after the user
    // went elsewhere checks this before it navigates, so it never takes the new page away.
    bool isShowing(const QWidget* widget) const;
    int depth() const { return int(m_pages.size()); }

    const std::vector<RouteDef>& routes() const { return m_routes; }

    // While a route's screen is being built: the widget the page will sit in (nullptr at other
    // times). A builder that makes its screen there spares the move afterwards, which under the
    // application's style sheet styles every part the screen already styled once more.
    static QWidget* pageParent();
    // The route a location leads to (before redirects), with the state it would get.
    const RouteDef* match(const QString& location, RouterState* state = nullptr) const;

signals:
    void locationChanged(const QString& location);

private:
    struct Page {
        RouterState state;
        const RouteDef* route = nullptr;
        QPointer<QWidget> widget;
        std::shared_ptr<QPromise<QVariant>> result;
    };

    void navigate(const QString& location, const QVariant& extra, bool push,
                  std::shared_ptr<QPromise<QVariant>> result, int redirects, quint64 serial);
    // Places the page, or follows the gate's diversion (counted as a redirect).
    void placeOrDivert(Page page, const QString& location, bool push, int redirects, quint64 serial);
    void place(Page page, bool push);
    // The gate's answer for a page; nullopt when it may show.
    std::optional<Diversion> diversion(const Page& page) const;
    QWidget* buildPage(const Page& page);
    void discard(Page& page);
    void show();

    std::vector<RouteDef> m_routes;
    ShellBuilder m_shellBuilder;
    Gate m_gate;
    std::vector<Page> m_pages;
    quint64 m_serial = 0;

    QPointer<QWidget> m_view;
    QStackedLayout* m_root = nullptr;
    QStackedWidget* m_navigator = nullptr;
    QPointer<ShellFrame> m_shell;
};

}  // namespace kesto
