// Paused/resumed from the main window: minimised or hidden pauses, shown again resumes.
#pragma once

#include "core/platform/app_lifecycle.h"

#include <QPointer>
#include <QWindow>

namespace kesto {

class QtAppLifecycle : public AppLifecycle {
    Q_OBJECT
public:
    explicit QtAppLifecycle(QWindow* window, QObject* parent = nullptr);
    bool isPaused() const override { return m_paused; }

private:
    void update(QWindow::Visibility visibility);
    QPointer<QWindow> m_window;
    bool m_paused = false;
};

}  // namespace kesto
