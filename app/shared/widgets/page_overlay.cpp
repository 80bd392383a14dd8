/*
 * Lays a page over a whole window and delivers its result through a promise. The constructor adds
 * a back strip if needed, starts the promise, then covers the window; finish() or the destructor
 * ends it.
 */
#include "shared/widgets/page_overlay.h"

#include "core/localization/app_localization.h"
#include "core/routing/way_back.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

PageOverlay* PageOverlay::push(QWidget* anchor, QWidget* page) { return new PageOverlay(anchor->window(), page); }

PageOverlay::PageOverlay(QWidget* window, QWidget* page) : WindowCover(window), m_page(page) {
    setObjectName(QStringLiteral("PageOverlay"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NeumorphicTheme::colors().background);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A way back for pages that have none of their own; a page with its own bar keeps it alone.
    if (!hasOwnBackButton(page)) addBackStrip(layout);
    layout->addWidget(page, 1);
    // Started before the page is shown, so that closing it finds a promise ready for the result.
    m_promise.start();
    place();
    cover();
    page->setFocus(Qt::OtherFocusReason);
}

// Searches the page at all depths, but once, during construction: a back button the page adds
// later does not remove the strip.
bool PageOverlay::hasOwnBackButton(const QWidget* page) {
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (isBackButton(button)) return true;
    return false;
}

void PageOverlay::addBackStrip(QVBoxLayout* layout) {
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
}

// An overlay destroyed while still open gives an empty result, so whoever waits on the promise is
// not left without one.
PageOverlay::~PageOverlay() {
    if (!isClosed()) {
        m_promise.addResult(QVariant());
        m_promise.finish();
    }
}

void PageOverlay::finish(const QVariant& result) {
    // Keeps the promise from being given a result when uncover() declines.
    if (!uncover()) return;
    m_promise.addResult(result);
    m_promise.finish();
}

}  // namespace kesto
