// The router's own page for a location it cannot show: one that matches no route, or a route
// whose screen could not be built.
#pragma once

#include <QWidget>

namespace kesto {

class RouterErrorPage : public QWidget {
    Q_OBJECT
public:
    // `failure` says why a matched route's screen is missing; empty for an unknown location.
    RouterErrorPage(const QString& location, const QString& failure, QWidget* parent = nullptr);

signals:
    void leave();
};

}  // namespace kesto
