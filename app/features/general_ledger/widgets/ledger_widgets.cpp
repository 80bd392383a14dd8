#include "features/general_ledger/widgets/ledger_widgets.h"

#include "core/localization/app_localization.h"

#include <QScrollArea>

namespace kesto {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

Qt::Alignment leading() { return Qt::AlignAbsolute | (isRTL() ? Qt::AlignRight : Qt::AlignLeft); }
Qt::Alignment trailing() { return Qt::AlignAbsolute | (isRTL() ? Qt::AlignLeft : Qt::AlignRight); }

QWidget* scrollingPage(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

}  // namespace kesto
