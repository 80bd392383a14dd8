// A text link on the page: brand-coloured words that open another page or step ("Create a
// business offline"). It takes the focus from Tab like any button; Enter, Space or a click
// press it, and the words are underlined while hovered or focused.
#pragma once

#include <QAbstractButton>

namespace kesto {

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont linkFont() const;
    QRect textBox(int width) const;
    bool m_hovered = false;
};

}  // namespace kesto
