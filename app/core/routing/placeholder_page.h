// Stand-ins shown by the router: a page naming a route whose screen is not built yet, and
// the error page of a location that matches no route.
#pragma once

#include <QVariantMap>
#include <QWidget>

namespace kesto {

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& screen, const QString& location, const QVariantMap& args, QWidget* parent = nullptr);
    QString screen() const { return m_screen; }
    QVariantMap arguments() const { return m_args; }

private:
    QString m_screen;
    QVariantMap m_args;
};

class RouterErrorPage : public QWidget {
    Q_OBJECT
public:
    // `failure` is the text of a screen that could not be built; empty for an unknown location.
    RouterErrorPage(const QString& location, const QString& failure, QWidget* parent = nullptr);

signals:
    void leave();
};

}  // namespace kesto
