// The product mark: a "K" on a blue rounded tile, painted (the program ships no image files).
#pragma once

#include <QWidget>

class QPainter;

namespace kesto {

// Paints the mark into `box` (its largest centred square).
void paintAppLogo(QPainter& painter, const QRectF& box);

class AppLogo : public QWidget {
    Q_OBJECT
public:
    explicit AppLogo(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kesto
