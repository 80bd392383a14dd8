// A hairline between sections of a card, in a faint shade of the theme's muted text.
#pragma once

#include <QWidget>

namespace kesto {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kesto
