// A raised surface that works as a button (a tile in a list of accounts, an "add" tile):
// click, Enter or Space; it sinks in while pressed and shows a ring while it has the focus.
#pragma once

#include "core/theme/neumorphic_box.h"

namespace kesto {

class ClickableBox : public NeumorphicBox {
    Q_OBJECT
public:
    explicit ClickableBox(QWidget* child, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_down = false;
};

}  // namespace kesto
