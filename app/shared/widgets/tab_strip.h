// Text tabs under a page header: muted labels, the selected one in the brand colour over a
// bar. Re-coloured when the theme changes.
//
// Each tab's size is measured once per text, font, state and sheet, for all strips together:
// QTabBar asks for every tab's size at each layout (a resize, a tab made current), and under
// the style sheet each answer shapes the text anew.
#pragma once

#include <QTabBar>

namespace kesto {

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    QSize tabSizeHint(int index) const override;

private:
    void restyle();
    bool m_styling = false;
};

}  // namespace kesto
