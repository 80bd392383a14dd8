// The bar at the top of a page as the router sees it: a back arrow the router may show on a
// pushed page, and the click on it. The kit's ScreenHeader is the one the screens use.
#pragma once

#include <QWidget>

namespace kesto {

class PageHeader : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Whether the page hid its back arrow (rather than not having shown it yet).
    virtual bool backArrowHidden() const = 0;
    virtual void setBackVisible(bool visible) = 0;

signals:
    void backClicked();
};

}  // namespace kesto
