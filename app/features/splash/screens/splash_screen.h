// The first screen of every start: the product mark fades in and settles from 80 % to full
// size while the start-up routing decides where to go. It never asks anything.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kesto {

class CellContainer;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(CellContainer& cells, QWidget* parent = nullptr);

    qreal scale() const { return m_scale; }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_scale = 0.8;
    qreal m_opacity = 0.0;
    QVariantAnimation* m_animation = nullptr;
};

}  // namespace kesto
