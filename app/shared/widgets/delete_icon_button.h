// A small round button with a red bin: deletes the row it sits on (after the screen asks).
#pragma once

#include <QAbstractButton>

namespace kesto {

class DeleteIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DeleteIconButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace kesto
