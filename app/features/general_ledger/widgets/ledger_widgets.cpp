/*
 * Gives the ledger screens a language-aware trailing alignment and a plain scrolling page.
 */
#include "features/general_ledger/widgets/ledger_widgets.h"

#include "core/localization/app_localization.h"

#include <QScrollArea>

namespace kesto {

// AlignAbsolute stops Qt from mirroring the result again in a right-to-left layout, which would
// put it back on the leading side.
Qt::Alignment trailing() { return Qt::AlignAbsolute | (isRTL() ? Qt::AlignLeft : Qt::AlignRight); }

QWidget* scrollingPage(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Must follow setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    return scroll;
}

}  // namespace kesto
