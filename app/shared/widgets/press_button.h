// The kit's self-drawn buttons (ColorButton, LinkButton) share how they answer: Enter and
// Return press them as Space does, and a change of hover, enabled state or style calls
// lookChanged(), a repaint unless the button shows its state on children.
#pragma once

#include <QAbstractButton>

namespace kesto {

class PressButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

protected:
    virtual void lookChanged() { update(); }

    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace kesto
