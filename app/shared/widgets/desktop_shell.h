// The frame of every page inside the shell routes: the sidebar at its own width, the routed
// page filling the rest.
#pragma once

#include "core/routing/shell_frame.h"

namespace kesto {

class DesktopSidebar;

class DesktopShell : public ShellFrame {
    Q_OBJECT
public:
    static constexpr int formMaxWidth = 680;

    DesktopShell(QWidget* child, const QString& currentPath, QWidget* parent = nullptr);
    void setCurrentPath(const QString& path) override;
    DesktopSidebar* sidebar() const { return m_sidebar; }

    // Wraps a form's scrolling view: at most 680 wide, centred; narrower windows give it all.
    static QWidget* formBody(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DesktopSidebar* m_sidebar;
};

}  // namespace kesto
