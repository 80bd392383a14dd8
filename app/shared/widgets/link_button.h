// A text link on the page: brand-coloured words that open another page or step ("Create a
// business offline"). It takes the focus from Tab like any button; Enter, Space or a click
// press it, and the words are underlined while hovered or focused.
#pragma once

#include "shared/widgets/press_button.h"

namespace kesto {

class LinkButton : public PressButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont linkFont() const;
    QRect textBox(int width) const;
};

}  // namespace kesto
