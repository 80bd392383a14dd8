/*
 * Puts a coloured, rounded message near the foot of a window and deletes it when its time is up.
 * The static call discards earlier bars and builds the new one as a child of the window.
 * Construction styles it, watches the window for resizes, places it and starts the timer; a resize
 * of the window places it again.
 */
#include "shared/widgets/snack_bar.h"

#include "core/localization/app_localization.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace kesto {

SnackBar* SnackBar::show(QWidget* anchor, const QString& text, Kind kind, int durationMs) {
    QWidget* window = anchor->window();
    // deleteLater() waits for the event loop, so an old bar still exists while the new one is
    // built and raised over it.
    for (SnackBar* old : window->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
    auto* bar = new SnackBar(window, text, kind, durationMs);
    bar->QLabel::show();
    bar->raise();
    return bar;
}

SnackBar::SnackBar(QWidget* window, const QString& text, Kind kind, int durationMs)
    : QLabel(text, window), m_kind(kind) {
    setObjectName(QStringLiteral("snackBar"));
    setWordWrap(true);
    setLayoutDirection(textDirection());
    setAlignment((isRTL() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    const char* background = kind == Kind::Error     ? "#E02424"
                             : kind == Kind::Success ? "#057A55"
                             : kind == Kind::Warning ? "#D97706"
                             : kind == Kind::NotFound ? "#FF8F00"
                                                     : "#323232";
    m_fill = QColor(QLatin1String(background));
    setContentsMargins(18, 12, 18, 12);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Qt::white);
    setPalette(ink);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    place();
    // Bound to the bar, so a bar replaced early takes its pending timer with it.
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    const int width = qMin(560, window->width() - 32);
    // Set before adjustSize(), as the height of wrapped text depends on it. A 400 px window gives
    // 368 at x = 16; a 1000 px one gives 560 at x = 220.
    setFixedWidth(qMax(120, width));
    adjustSize();
    move((window->width() - this->width()) / 2, window->height() - height() - 24);
}

void SnackBar::paintEvent(QPaintEvent* event) {
    {
        // This painter must end before QLabel opens its own on the same widget, hence the inner
        // block.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    QLabel::paintEvent(event);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace kesto
