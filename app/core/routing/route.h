// One entry of the route table: a path pattern ("/invoices/detail/:id"), the screen it shows,
// the screen's arguments and whether it sits inside the desktop shell.
#pragma once

#include <QFuture>
#include <QMap>
#include <QString>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

namespace kesto {

// Where the router is (or is going): the location as navigated and what the pattern took from it.
struct RouterState {
    QString uri;   // path and query, as given to go/push
    QString path;  // without the query
    QMap<QString, QString> pathParameters;
    QUrlQuery query;
    QVariant extra;  // passed with the navigation, not part of the location

    QString param(const QString& name) const { return pathParameters.value(name); }
};

// Builds the screen of a route from the router state and the route's arguments.
using ScreenBuilder = std::function<QWidget*(const RouterState& state, const QVariantMap& args)>;
// Decides where a navigation really goes: nullopt keeps it, a location sends it there. The
// future may still be running (the router waits for it before it moves).
using RouteRedirect = std::function<QFuture<std::optional<QString>>(const RouterState& state)>;

struct RouteDef {
    QString pattern{};
    QString screen{};      // name of the screen class; also the page widget's objectName
    bool inShell = false;  // shown beside the sidebar
    QVariantMap fixedArgs{};  // arguments that do not come from the path
    ScreenBuilder build{};    // every route has one; without it the route shows the error page
    RouteRedirect redirect{};
    // Pushed on top, it leaves only by its own means (the lock): no back arrow or back keys.
    bool noWayBack = false;

    // Fixed arguments plus every path parameter under its own name.
    QVariantMap arguments(const RouterState& state) const {
        QVariantMap args = fixedArgs;
        for (auto it = state.pathParameters.begin(); it != state.pathParameters.end(); ++it) args.insert(it.key(), it.value());
        return args;
    }
};

// A builder for a screen constructed with no arguments.
template <typename Screen>
ScreenBuilder screen() {
    return [](const RouterState&, const QVariantMap&) -> QWidget* { return new Screen(); };
}

// True when `path` fits `pattern`; the values of ":name" segments go to `parameters`.
bool matchPattern(const QString& pattern, const QString& path, QMap<QString, QString>* parameters = nullptr);

}  // namespace kesto
