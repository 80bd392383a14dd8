// A small spinning arc shown centred while data loads. It only animates while visible.
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

namespace kesto {

class LoadingSpinner : public QWidget {
    Q_OBJECT
public:
    explicit LoadingSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_diameter * 2, m_diameter * 2}; }
    // No colour: the brand colour.
    void setColor(std::optional<QColor> color);
    void setDiameter(int diameter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal penWidth() const;
    // Where the arc is drawn: a square of the diameter in the middle.
    QRectF arcBox() const;
    QTimer m_timer;
    int m_angle = 0;
    int m_diameter = 32;
    std::optional<QColor> m_color;
};

}  // namespace kesto
