// Text tabs under a page header: muted labels, the selected one in the brand colour over a
// bar. Re-coloured when the theme changes.
#pragma once

#include <QTabBar>

namespace kesto {

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    bool m_styling = false;
};

}  // namespace kesto
