// Text tabs under a page header: muted labels (the one under the pointer in the text colour),
// the selected one in the brand colour over a 3 px bar. The strip paints its tabs itself in
// the theme's colours, so a theme change needs only a repaint.
//
//   auto* tabs = new TabStrip(this);
//   tabs->setTabPadding(14, 8);   // narrower tabs than the default 18 x 10
//
// Each tab's size is measured once per text and font, for all strips together: QTabBar asks
// for every tab's size at each layout (a resize, a tab made current).
#pragma once

#include <QTabBar>

namespace kesto {

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Space between a tab's text and its sides, and above and below it (the bar adds 3 px).
    void setTabPadding(int horizontal, int vertical);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_padX = 18;
    int m_padY = 10;
};

}  // namespace kesto
