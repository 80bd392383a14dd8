/*
 * Dims a window with a cover that is its child and fills its whole rect, with a panel held in the
 * centre by stretches above and below. `open` resolves the anchor to its window, the constructor
 * builds and shows the cover at once, and an event filter on the window keeps both the same size
 * until close() deletes the cover.
 */
#include "shared/widgets/blocking_dialog.h"

#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

BlockingDialog::BlockingDialog(QWidget* window, const QString& text) : QWidget(window) {
    setObjectName(QStringLiteral("blockingDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("blockingPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    auto* spinner = new LoadingSpinner(panel);
    spinner->setFixedSize(36, 36);
    row->addWidget(spinner);
    m_text = new TextLabel(text, 15, QFont::DemiBold, TextLabel::Tone::Primary, panel);
    row->addWidget(m_text);
    auto* centre = new QVBoxLayout(this);
    centre->addStretch(1);
    centre->addWidget(panel, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, BottomSheet::panelColor());
    panel->setPalette(pal);
    // The cover is in no layout of the window, so it learns of a resize only through this filter.
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
    show();
    setFocus();
}

BlockingDialog* BlockingDialog::open(QWidget* anchor, const QString& text) {
    return new BlockingDialog(anchor->window(), text);
}

QList<BlockingDialog*> BlockingDialog::of(QWidget* widget) {
    if (!widget) return {};
    // Direct children are enough, since the constructor makes the window itself the parent.
    return widget->window()->findChildren<BlockingDialog*>(Qt::FindDirectChildrenOnly);
}

QString BlockingDialog::text() const { return m_text->fullText(); }

void BlockingDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
}

bool BlockingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace kesto
