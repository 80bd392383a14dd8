// A widget that works as a button while keeping its own painting: a click (the left button
// pressed on it and released inside), Enter, Return or Space emits clicked(). It repaints when
// the press, the focus or the hover changes; the subclass's paintEvent reads isPressed(),
// hasFocusRing() and isHovered(). Composite widgets that show the state on a child override
// tapStateChanged() instead.
//
//   class Swatch : public TapSurface {
//   public:
//       Swatch() { connect(this, &TapSurface::clicked, this, &Swatch::pick); }
//   protected:
//       void paintEvent(QPaintEvent*) override {
//           QPainter p(this);
//           p.fillRect(rect(), isHovered() ? m_color.lighter() : m_color);
//           if (hasFocusRing()) p.drawRect(rect().adjusted(0, 0, -1, -1));
//       }
//   };
//
// A surface built untappable (or set so) takes no focus and passes every input on to its parent.
#pragma once

#include <QWidget>

namespace kesto {

class TapSurface : public QWidget {
    Q_OBJECT
public:
    enum class Tap { On, Off };
    // On: the pointing hand and strong focus. Off leaves cursor and focus as a plain widget's.
    explicit TapSurface(QWidget* parent = nullptr, Tap tap = Tap::On);

    // Off shows the arrow and drops the focus.
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    bool hasFocusRing() const { return m_tappable && hasFocus(); }

signals:
    void clicked();

protected:
    // Called after the press, focus or hover changed; repaints by default.
    virtual void tapStateChanged() { update(); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_tappable;
    bool m_pressed = false;
    bool m_hovered = false;
};

}  // namespace kesto
