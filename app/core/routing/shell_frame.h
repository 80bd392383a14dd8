// The frame around every page of the shell routes (the desktop shell with its sidebar). The
// router builds one and shows the shell pages in the navigator it was given.
#pragma once

#include <QWidget>
#include <functional>

namespace kesto {

class ShellFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Path of the page now shown (without query), for marking the active entry.
    virtual void setCurrentPath(const QString& path) = 0;
};

using ShellBuilder = std::function<ShellFrame*(QWidget* navigator, const QString& currentPath)>;

}  // namespace kesto
