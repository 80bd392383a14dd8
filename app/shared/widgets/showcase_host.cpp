/*
 * Runs a guided tour as an overlay child that covers the content widget, dims it and leaves a hole
 * around the current step's target with a bubble beside it. showOnce() finds the window's host and
 * calls start(), which checks the targets and takes the focus. Clicks, keys and vanishing targets
 * all lead to next(), and the end of the steps or Escape to dismiss(). Geometry is worked out
 * afresh from the target at each paint and click, so nothing has to be updated when the page's
 * layout moves.
 */
#include "shared/widgets/showcase_host.h"

#include "core/state/guided_tour.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kesto {

namespace {

constexpr int kCutoutPadding = 8;
constexpr int kCutoutRadius = 12;
constexpr int kBubbleMaxText = 280;
constexpr int kBubblePadding = 14;
constexpr int kArrow = 10;
constexpr int kMargin = 12;

}  // namespace

ShowcaseHost::ShowcaseHost(QWidget* content) : QWidget(content) {
    setObjectName(QStringLiteral("showcaseHost"));
    // The overlay paints only the dimming and the bubble, so the page beneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    setGeometry(content->rect());
    content->installEventFilter(this);
}

// Looks the host up by the object name set in the constructor, so the two strings must match.
ShowcaseHost* ShowcaseHost::of(QWidget* widget) {
    if (!widget) return nullptr;
    return widget->window()->findChild<ShowcaseHost*>(QStringLiteral("showcaseHost"));
}

void ShowcaseHost::showOnce(QWidget* screen, WalkthroughNotifier& flag, QList<Step> steps, const QString& notice) {
    if (flag.state()) return;
    try {
        ShowcaseHost* host = of(screen);
        if (!host) throw std::runtime_error("no showcase host in this window");
        host->start(std::move(steps));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Showcase] " + notice + " notice: " + QString::fromUtf8(e.what());
    }
    // Reached after a failed start too: a tour that couldn't be shown is logged and counts as
    // done, and isn't tried again on the next visit.
    flag.complete();
}

// All steps are checked before any member changes, so a throw leaves the host as it was.
void ShowcaseHost::start(QList<Step> steps) {
    if (steps.isEmpty()) throw std::runtime_error("a showcase needs at least one step");
    for (const Step& s : steps) {
        if (!s.target) throw std::runtime_error("a showcase target is gone");
        // The target must lie inside the parent because targetRect() maps its position there, and
        // mapTo() needs an ancestor.
        if (!s.target->isVisible() || !parentWidget()->isAncestorOf(s.target))
            throw std::runtime_error("a showcase target is not on screen");
    }
    m_steps = std::move(steps);
    m_index = 0;
    // A target whose page goes (covered by another, closed, locked) takes its step with it:
    // the overlay never dims a page the tour is not about.
    for (const Step& s : m_steps) {
        s.target->installEventFilter(this);
        // Two steps may share a target, and a tour may run again; the unique connection keeps one
        // link per target. Filters and links outlast the tour, which is why the handlers check
        // isRunning() first.
        connect(s.target, &QObject::destroyed, this, &ShowcaseHost::skipGoneTarget, Qt::UniqueConnection);
    }
    m_previousFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
    update();
}

void ShowcaseHost::next() {
    if (!isRunning()) return;
    // Skip targets that vanished while the tour ran.
    do {
        // Moves on at least once, then past targets that are gone: from step 0 with step 1 hidden,
        // it lands on step 2.
        ++m_index;
    } while (m_index < m_steps.size() && (!m_steps[m_index].target || !m_steps[m_index].target->isVisible()));
    if (m_index >= m_steps.size()) {
        dismiss();
        return;
    }
    update();
}

void ShowcaseHost::dismiss() {
    if (!isRunning()) return;
    m_steps.clear();
    m_index = -1;
    hide();
    // Comes after hide(), because Qt passes the focus on when the widget that holds it is hidden.
    if (m_previousFocus) m_previousFocus->setFocus(Qt::OtherFocusReason);
    // Emitted last, when the state is already reset, so a slot can start another tour.
    emit finished();
}

// The overlay fills its parent from (0, 0), so parent coordinates are also its own. A 40 by 20
// target at (100, 50) gives a 56 by 36 rectangle at (92, 42).
QRect ShowcaseHost::targetRect(const QWidget* target) const {
    const QRect r(target->mapTo(parentWidget(), QPoint(0, 0)), target->size());
    return r.adjusted(-kCutoutPadding, -kCutoutPadding, kCutoutPadding, kCutoutPadding);
}

QRect ShowcaseHost::cutout() const {
    if (!isRunning() || !m_steps[m_index].target) return {};
    return targetRect(m_steps[m_index].target);
}

// Reads the current step without a check, so callers make sure a tour is running. The height of
// 10000 leaves room for the text to wrap freely.
QSize ShowcaseHost::bubbleTextSize() const {
    const QFontMetrics fm(font());
    const QRect text = fm.boundingRect(QRect(0, 0, kBubbleMaxText, 10000), Qt::TextWordWrap,
                                       m_steps[m_index].description);
    return text.size();
}

QRect ShowcaseHost::bubble() const {
    if (!isRunning()) return {};
    const QRect hole = cutout();
    const QSize size = bubbleTextSize() + QSize(2 * kBubblePadding, 2 * kBubblePadding);
    int x = hole.center().x() - size.width() / 2;
    // The inner max keeps the upper bound from falling below kMargin in a narrow window, as
    // std::clamp needs ordered bounds. A bubble 308 wide over a hole centred at x = 40 would start
    // at -114 and is moved to 12.
    x = std::clamp(x, kMargin, std::max(kMargin, width() - size.width() - kMargin));
    // Below the target when it fits, else above it.
    int y = hole.bottom() + kArrow + 4;
    // In a host 600 high, a hole from 500 to 535 and a bubble 60 high give 549 + 60 = 609, past
    // 588, so the bubble goes up to 500 - 14 - 60 = 426.
    if (y + size.height() > height() - kMargin) y = hole.top() - kArrow - 4 - size.height();
    y = std::max(kMargin, y);
    return QRect(QPoint(x, y), size);
}

void ShowcaseHost::skipGoneTarget() {
    // Queued: a hidden page may be shown again at once (a re-layout), and a destroyed target's
    // guard is cleared only once its destructor has run.
    QTimer::singleShot(0, this, [this] {
        if (!isRunning()) return;
        // The current step is looked up when the timer fires, not when it was queued, so two calls
        // for one target don't skip two steps.
        const QWidget* target = m_steps[m_index].target;
        if (!target || !target->isVisible()) next();
    });
}

bool ShowcaseHost::eventFilter(QObject* watched, QEvent* event) {
    // Only the current target matters here, as next() passes over later ones that are hidden.
    // isRunning() comes before the index, which is -1 after dismiss().
    if (event->type() == QEvent::Hide && isRunning() && watched == m_steps[m_index].target) skipGoneTarget();
    // A LayoutRequest counts as well as a resize, since a new layout can move the target while the
    // parent keeps its size.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        setGeometry(parentWidget()->rect());
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void ShowcaseHost::paintEvent(QPaintEvent*) {
    if (!isRunning()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect hole = cutout();
    QPainterPath dim;
    dim.addRect(rect());
    QPainterPath cut;
    cut.addRoundedRect(hole, kCutoutRadius, kCutoutRadius);
    p.fillPath(dim.subtracted(cut), QColor(0, 0, 0, 190));

    const QRect box = bubble();
    // The side is read back from the finished geometry, so the arrow follows whatever bubble()
    // chose.
    const bool below = box.top() > hole.center().y();
    // When the bubble was pushed in from the window's edge, the arrow still points towards the
    // target but stays 18 inside the bubble's sides.
    const int arrowX = std::clamp(hole.center().x(), box.left() + 18, box.right() - 18);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    QPolygonF arrow;
    if (below)
        arrow << QPointF(arrowX - kArrow, box.top() + 1) << QPointF(arrowX, box.top() - kArrow) << QPointF(arrowX + kArrow, box.top() + 1);
    else
        arrow << QPointF(arrowX - kArrow, box.bottom() - 1) << QPointF(arrowX, box.bottom() + kArrow) << QPointF(arrowX + kArrow, box.bottom() - 1);
    QPainterPath tip;
    tip.addPolygon(arrow);
    // The arrow's base overlaps the box by one pixel, so the union is one outline without a seam.
    shape = shape.united(tip);
    p.fillPath(shape, QColor(255, 255, 255));

    p.setPen(QColor(0x21, 0x21, 0x21));
    const Qt::Alignment align = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(box.adjusted(kBubblePadding, kBubblePadding, -kBubblePadding, -kBubblePadding),
               int(align | Qt::AlignVCenter | Qt::TextWordWrap), m_steps[m_index].description);
}

void ShowcaseHost::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    if (bubble().contains(at)) {
        next();
        return;
    }
    // Elsewhere the click ends the step and still reaches what it was aimed at (a sidebar
    // entry, the target itself), so the user never has to click twice.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // childAt() passes over widgets that are transparent for the mouse; without the attribute it
    // would find this overlay.
    QWidget* under = parentWidget() ? parentWidget()->childAt(mapTo(parentWidget(), at)) : nullptr;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The step ends on the release: hidden now, the overlay would lose the release, and the
    // target would be pressed but never clicked.
    m_advanceOnRelease = true;
    m_forwardTo = under;
    if (!under) return;
    // The position is mapped into the receiver's coordinates, because a widget judges a click by
    // its local position.
    QMouseEvent press(QEvent::MouseButtonPress, under->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                      event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(under, &press);
}

void ShowcaseHost::mouseReleaseEvent(QMouseEvent* event) {
    // The members are taken and reset before the release is sent, since the click it completes can
    // run any handler, even one that opens a new tour or deletes this overlay.
    const QPointer<QWidget> target = m_forwardTo;
    m_forwardTo = nullptr;
    const bool advance = std::exchange(m_advanceOnRelease, false);
    const QPointer<ShowcaseHost> self(this);
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                            event->globalPosition(), event->button(), event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(target, &release);
    }
    // If the click ended the tour, next() returns at once.
    if (self && advance) next();
}

void ShowcaseHost::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: dismiss(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: next(); break;
    // Left to right, Right advances and Left does nothing; right to left it is the reverse. The
    // idle arrow is still accepted, so it doesn't reach the page.
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Forward is the reading direction.
        if ((event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight)) next();
        break;
    // Returns before accept(), so other keys can travel on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace kesto
