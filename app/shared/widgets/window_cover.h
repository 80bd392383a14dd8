// What a sheet, a question and a page without a route share: a widget over the whole window
// that follows the window's size, takes the keys and gives them back to the widget that had
// them when it closes, once. Escape, and a press outside panelRect(), call cancel().
#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

namespace kesto {

class WindowCover : public QWidget {
    Q_OBJECT
public:
    // The part of the cover that a press does not cancel (all of it unless a panel says less).
    virtual QRect panelRect() const { return rect(); }
    bool isClosed() const { return m_closed; }

protected:
    explicit WindowCover(QWidget* window);
    // Shows the cover on top, remembering where the keys were.
    void cover();
    // Hides the cover, gives the keys back and deletes it later; false when it was closed already.
    bool uncover();
    // Lays the cover over the window; a panel places itself after this.
    virtual void place();
    // Escape or a press outside the panel.
    virtual void cancel() = 0;
    // The dimmed window under a panel.
    void paintDim(QPainter& painter) const;

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_previousFocus;
    bool m_closed = false;
};

}  // namespace kesto
