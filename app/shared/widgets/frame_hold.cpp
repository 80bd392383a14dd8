#include "shared/widgets/frame_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kesto::frameHold {

namespace {

// Lives on the window it holds (a child, gone with it). Qt asks a window to draw by sending it
// an update request, and sends no other while one is outstanding; a request taken here is
// answered when the hold ends, so everything made dirty meanwhile is drawn in that one frame.
class Hold : public QObject {
public:
    explicit Hold(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("kesto-frame-hold"));
        m_limit.setSingleShot(true);
        m_limit.setInterval(limitMs);
        connect(&m_limit, &QTimer::timeout, this, &Hold::release);
        window->installEventFilter(this);
    }

    static Hold* of(const QWidget* window) {
        return window->findChild<Hold*>(QStringLiteral("kesto-frame-hold"), Qt::FindDirectChildrenOnly);
    }

    void add(QWidget* holder) {
        if (!m_holders.contains(holder)) m_holders.append(holder);
        // The limit runs from the first holder: later ones do not stretch the wait.
        if (!m_limit.isActive()) m_limit.start();
    }
    void remove(QWidget* holder) {
        m_holders.removeAll(holder);
        m_holders.removeIf([](const QPointer<QWidget>& h) { return !h || !h->isVisible(); });
        if (m_holders.isEmpty()) release();
    }
    bool holding() const { return m_limit.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::UpdateRequest && holding()) {
            m_taken = true;
            return true;
        }
        return false;
    }

private:
    void release() {
        m_limit.stop();
        m_holders.clear();
        if (!std::exchange(m_taken, false)) return;
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    QWidget* m_window;
    QList<QPointer<QWidget>> m_holders;
    QTimer m_limit;
    bool m_taken = false;
};

// Follows its holder's shows and hides (a child of it, gone with it).
class Follower : public QObject {
public:
    explicit Follower(QWidget* holder) : QObject(holder), m_holder(holder) {
        holder->installEventFilter(this);
        if (holder->isVisible()) begin(holder);
    }
    ~Follower() override { end(m_holder); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_holder && event->type() == QEvent::Show) begin(m_holder);
        if (watched == m_holder && event->type() == QEvent::Hide) end(m_holder);
        return false;
    }

private:
    QWidget* m_holder;
};

}  // namespace

void whileShown(QWidget* holder) { new Follower(holder); }

void begin(QWidget* holder) {
    QWidget* window = holder->window();
    if (!window->isVisible()) return;
    Hold* hold = Hold::of(window);
    if (!hold) hold = new Hold(window);
    hold->add(holder);
}

void end(QWidget* holder) {
    if (Hold* hold = Hold::of(holder->window())) hold->remove(holder);
}

bool isHolding(const QWidget* window) {
    const Hold* hold = Hold::of(window);
    return hold && hold->holding();
}

}  // namespace kesto::frameHold
