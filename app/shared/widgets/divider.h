// A hairline between sections of a card, in a faint shade of the theme's muted text.
#pragma once

#include <QWidget>

namespace kesto {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
    // Space left free at both ends of the line.
    void setInset(int pixels) {
        m_inset = pixels;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_inset = 0;
};

}  // namespace kesto
