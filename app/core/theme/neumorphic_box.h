// The raised (or, when pressed, inset) surface that cards, fields and buttons sit on:
//
//   auto* card = new NeumorphicBox(content);           // radius 20, insets 16, raised
//   auto* field = new NeumorphicBox(lineEdit);
//   field->setPressed(true); field->setRadius(15);      // input fields
//
// The two soft shadows are painted inside the widget, in a band of `shadowMargin` pixels
// around the surface, so neighbours are never painted over; lay boxes out with that in mind.
// Shadow images are cached per look (radius, pressed, colours) and drawn at any size from an
// image whose straight middle is copied as often as a side needs; changes of colour, pressed
// state and insets animate over 150 ms.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPointer>
#include <QVariantAnimation>
#include <utility>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QPainter;
class QVBoxLayout;

namespace kesto {

class NeumorphicBox : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Rectangle, Circle };
    struct Shadow {
        QColor color;
        QPointF offset;
        qreal blurRadius = 0;
        bool inset = false;
    };
    static constexpr int shadowMargin = 16;
    static constexpr qreal blurRadius = 15;
    static constexpr int animationMs = 150;

    explicit NeumorphicBox(QWidget* child = nullptr, QWidget* parent = nullptr);

    void setChild(QWidget* child);  // the box takes ownership; the old child is deleted
    QWidget* child() const { return m_child; }
    void setRadius(qreal radius);
    qreal radius() const { return m_target.radius; }
    void setInsets(const QMargins& insets);
    QMargins insets() const { return m_target.insets; }
    void setPressed(bool pressed);
    bool isPressed() const { return m_target.pressed; }
    void setShape(Shape shape);
    Shape shape() const { return m_target.shape; }
    // No colour means the palette's background.
    void setColor(std::optional<QColor> color);

    // What is drawn once any animation has ended.
    QColor surfaceColor() const;
    std::array<Shadow, 2> shadows() const;  // light side first
    QRectF surfaceRect() const;
    // The outline of the surface: rounded rectangle, or a circle (which has no radius).
    QPainterPath surfacePath() const;
    bool isAnimating() const { return m_animation && m_animation->state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Draws the look and places the child `dx` pixels sideways within the box's own rect (a
    // card swiped towards its delete mark); what slides out of the rect is not drawn. A shift
    // the box already has changes nothing: a card at rest kept across a refresh is not drawn
    // again.
    void setShift(int dx);
    int shift() const;

private:
    struct Look {
        qreal radius = 20;
        QMargins insets{16, 16, 16, 16};
        bool pressed = false;
        Shape shape = Shape::Rectangle;
        std::optional<QColor> color;
    };
    void change(const std::function<void(Look&)>& edit);
    void applyInsets(const QMargins& insets);
    // Room past the corner's curve that the blur and the shadows' offsets reach into.
    static constexpr int cornerReach = 20;
    // Most that the middle of the image a side is drawn from is long; a longer side copies it
    // as often as it needs.
    static constexpr int middleRun = 128;
    // The look drawn at `size` (logical pixels), cached per size and look. `solidRows` gets the
    // image rows (its pixels) down its middle column that are the surface colour alone.
    static QPixmap renderLook(const Look& look, const QSizeF& size, qreal dpr, std::pair<int, int>* solidRows = nullptr,
                              QPixmapCache::Key* cacheKey = nullptr);
    // The look at `size`, drawn whole (the blur of its shadows included).
    static QImage renderWhole(const Look& look, const QSizeF& size, qreal dpr);
    // Draws what of the look lies in `exposed`.
    void drawLook(QPainter& painter, const Look& look, const QRect& exposed) const;
    // Where a side's corner ends and its straight middle begins (logical pixels).
    static int cornerOf(const Look& look);
    static QColor colorOf(const Look& look);
    static std::array<Shadow, 2> shadowsOf(const Look& look);
    static QRectF surfaceRectOf(Shape shape, const QSizeF& size);
    static QPainterPath pathOf(const Look& look, const QSizeF& size);

    // What an image of a look was drawn for (the circle is drawn whole, never from it).
    struct Drawn {
        QSize size;
        qreal dpr = 0;
        qreal radius = 0;
        bool pressed = false;
        QRgb surface = 0, light = 0, dark = 0;
        bool operator==(const Drawn&) const = default;
    };
    mutable Drawn m_drawnFor;
    mutable QPixmapCache::Key m_drawnKey;
    mutable std::pair<int, int> m_drawnSolid;

    QVBoxLayout* m_layout;
    QPointer<QWidget> m_child;
    Look m_from;
    Look m_target;
    // Made by the first change that animates: most boxes (a list's cards) never do.
    QVariantAnimation& animation();
    QVariantAnimation* m_animation = nullptr;
};

}  // namespace kesto
