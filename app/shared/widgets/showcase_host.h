// The guided tours' overlay. One host covers the window's content; a screen hands it a few
// steps (a target widget and a description each). The host dims everything but a cut-out
// around the current target and shows the description in a bubble beside it. A click, Enter,
// Space or the right arrow moves on; after the last step, or on Escape, the tour ends. A click
// outside the bubble also reaches the widget under it.
//
// A screen's own tour, shown once per installation:
//
//   ShowcaseHost::showOnce(this, m_cells.notifier(inventoryWalkthroughProvider),
//                          {{addButton(), tx("add_product_tooltip")}}, QStringLiteral("Inventory list"));
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kesto {

class WalkthroughNotifier;

class ShowcaseHost : public QWidget {
    Q_OBJECT
public:
    struct Step {
        QPointer<QWidget> target;
        QString description;
    };

    // Covers `content` (normally the window's central area) and follows its size.
    explicit ShowcaseHost(QWidget* content);

    // The host covering this widget's window, or nullptr.
    static ShowcaseHost* of(QWidget* widget);

    // Starts a tour. Throws std::runtime_error when there is no step, or a target is gone or
    // not shown inside the host's area; nothing is shown then.
    void start(QList<Step> steps);
    // Nothing once `flag` is set. Else the steps are shown on the host of `screen`'s window (when
    // they cannot be, a debug line says why, naming the screen by `notice`) and the flag is set
    // either way, so a tour that failed is not tried on every visit.
    static void showOnce(QWidget* screen, WalkthroughNotifier& flag, QList<Step> steps, const QString& notice);
    void next();
    void dismiss();

    bool isRunning() const { return !m_steps.isEmpty(); }
    int currentStep() const { return m_index; }
    // Where the current target is cut out and where its bubble is, in host coordinates.
    QRect cutout() const;
    QRect bubble() const;

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void skipGoneTarget();
    QRect targetRect(const QWidget* target) const;
    QSize bubbleTextSize() const;
    QList<Step> m_steps;
    int m_index = -1;
    QPointer<QWidget> m_previousFocus;
    // Where a click outside the bubble went on to (its release follows it there).
    QPointer<QWidget> m_forwardTo;
    bool m_advanceOnRelease = false;
};

}  // namespace kesto
