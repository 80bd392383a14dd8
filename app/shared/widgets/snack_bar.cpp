#include "shared/widgets/snack_bar.h"

#include "core/localization/app_localization.h"

#include <QEvent>
#include <QTimer>

namespace kesto {

SnackBar* SnackBar::show(QWidget* anchor, const QString& text, Kind kind, int durationMs) {
    QWidget* window = anchor->window();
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
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: white; border-radius: 8px;"
                                 " padding: 12px 18px; font-size: 14px; }")
                      .arg(QLatin1String(background)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    place();
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    const int width = qMin(560, window->width() - 32);
    setFixedWidth(qMax(120, width));
    adjustSize();
    move((window->width() - this->width()) / 2, window->height() - height() - 24);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace kesto
