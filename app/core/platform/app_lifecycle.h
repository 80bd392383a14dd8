// Foreground/background of the app. "Paused" means the window was minimised or hidden,
// never a plain loss of focus (a file dialog takes focus too).
#pragma once

#include <QObject>

namespace kesto {

class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isPaused() const = 0;

signals:
    void paused();
    void resumed();
};

}  // namespace kesto
