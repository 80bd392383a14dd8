#include "shared/widgets/page_overlay.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace kesto {

PageOverlay* PageOverlay::push(QWidget* anchor, QWidget* page) { return new PageOverlay(anchor->window(), page); }

PageOverlay::PageOverlay(QWidget* window, QWidget* page) : QWidget(window), m_page(page) {
    setObjectName(QStringLiteral("PageOverlay"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NeumorphicTheme::colors().background);
    setPalette(pal);
    setLayoutDirection(textDirection());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A way back for pages that have none of their own.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    auto* back = new IconButton(AppIcon::ArrowBack, this);
    back->setObjectName(QStringLiteral("overlayBack"));
    back->setMirroredInRtl(true);
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] { finish(QVariant()); });
    bar->addWidget(back);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(page, 1);
    m_promise.start();
    m_previousFocus = window->focusWidget();
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    page->setFocus(Qt::OtherFocusReason);
}

PageOverlay::~PageOverlay() {
    if (!m_done) {
        m_promise.addResult(QVariant());
        m_promise.finish();
    }
}

void PageOverlay::finish(const QVariant& result) {
    if (m_done) return;
    m_done = true;
    m_promise.addResult(result);
    m_promise.finish();
    hide();
    if (m_previousFocus) m_previousFocus->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

void PageOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(QVariant());
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PageOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
