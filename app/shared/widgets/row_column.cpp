#include "shared/widgets/row_column.h"

#include <QHBoxLayout>
#include <algorithm>
#include <utility>
#include <QEvent>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace kesto {

namespace {
// How close to the end (in pixels) the reader scrolls before the next rows come.
constexpr int kNearEnd = 400;
}  // namespace

RowBatches::RowBatches(QScrollArea* scroll, QVBoxLayout* rows, int batch, Start start)
    : QObject(scroll), m_scroll(scroll), m_rows(rows), m_batch(batch) {
    if (m_batch > 0 && start == Start::FillView) {
        m_standIn = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_rows->insertItem(m_rows->count() - 1, m_standIn);
    }
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_standIn)
            checkSoon(kNearEnd);
        else if (m_batch > 0 && value >= m_scroll->verticalScrollBar()->maximum() - kNearEnd)
            buildUpTo(builtCount() + m_batch);
    });
    // A taller view may show past the rows, where nothing would ask for more.
    scroll->viewport()->installEventFilter(this);
}

bool RowBatches::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) checkSoon(0);
    return QObject::eventFilter(watched, event);
}

void RowBatches::setRows(int count, RowMaker make, int first) {
    const int shown = builtCount();
    // Hidden at once, deleted later: the row whose button led here may still be on the stack.
    for (const QPointer<QWidget>& row : m_built) {
        if (!row) continue;
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_built.clear();
    m_rowHeight = 0;
    m_kindHeight.clear();
    m_count = count;
    m_make = std::move(make);
    if (m_batch <= 0) {
        buildUpTo(count);
        return;
    }
    const int fill = m_standIn ? viewHeight() : 0;
    // Nothing shown yet to fill: a whole batch, as without it.
    buildUpTo(std::max({fill > 0 ? 0 : m_batch, first, shown}), fill);
    checkSoon(0);
}

int RowBatches::viewHeight() const {
    for (const QWidget* w = m_scroll->viewport(); w; w = w->parentWidget())
        if (w->isVisible()) return w->height();
    return 0;
}

int RowBatches::heightOf(const QWidget* row) {
    // As the layout will give it: the hint within the row's own limits (a row not shown yet
    // has no size in the layout).
    return std::clamp(row->sizeHint().height(), row->minimumHeight(), row->maximumHeight());
}

void RowBatches::buildUpTo(int end, int fill) {
    end = std::min(end, m_count);
    const int before = builtCount();
    int height = 0;  // of the rows built here
    while (builtCount() < m_count && (builtCount() < end || (fill > 0 && height <= fill))) {
        QWidget* row = m_make(builtCount());
        const bool hiddenByMaker = row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide);
        m_rows->insertWidget(m_rows->count() - (m_standIn ? 2 : 1), row);
        // Shown now, not a moment later as the layout would: a layout pass that runs before
        // (one the page still had to run) would leave it out, the page would shrink for a
        // moment and the scroll bar lose the reader's place.
        if (!hiddenByMaker && m_rows->parentWidget() && m_rows->parentWidget()->isVisible()) row->show();
        m_built.append(row);
        if (m_standIn) {
            const int rowHeight = heightOf(row);
            height += rowHeight;
            m_rowHeight = m_rowHeight > 0 ? std::min(m_rowHeight, rowHeight) : rowHeight;
            if (m_kindOf) {
                const int kind = m_kindOf(builtCount() - 1);
                if (!m_kindHeight.contains(kind)) m_kindHeight.insert(kind, rowHeight);  // measured once
            }
        }
    }
    if (m_standIn) {
        int room = 0;
        if (m_kindOf)
            for (int i = builtCount(); i < m_count; ++i) room += standInOf(i);
        else
            room = (m_count - builtCount()) * standInOf(0);
        m_standIn->changeSize(0, room, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_rows->invalidate();
    }
    if (builtCount() > before) emit grew(builtCount());
}

// Queued, so that the layout has placed the rows built before: the queue runs in order.
void RowBatches::checkSoon(int ahead) {
    if (m_batch <= 0) return;
    m_ahead = std::max(m_ahead, ahead);
    if (m_checkQueued) return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_checkQueued = false;
        fillNearView(std::exchange(m_ahead, 0));
    }, Qt::QueuedConnection);
}

void RowBatches::fillNearView(int ahead) {
    if (builtCount() >= m_count || !m_scroll->isVisible()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    if (!m_standIn) {
        // Rows left to scroll to ask for more themselves; rows shorter than the view cannot.
        if (bar->value() < bar->maximum()) return;
        int height = 0;
        for (const QPointer<QWidget>& row : m_built)
            if (row) height += heightOf(row) + m_rows->spacing();
        if (height >= m_scroll->viewport()->height()) return;
        buildUpTo(builtCount() + m_batch);
        checkSoon(0);
        return;
    }
    // Where the stand-in room begins on the page, against what the reader sees and a little more.
    const int top = m_rows->parentWidget()->mapTo(m_scroll->widget(), m_standIn->geometry().topLeft()).y();
    const int wanted = bar->value() + m_scroll->viewport()->height() + ahead;
    if (top >= wanted) return;
    int end = builtCount();
    for (int covered = top; end < m_count && covered < wanted; ++end) covered += standInOf(end);
    buildUpTo(end);
}

int RowBatches::standInOf(int index) const {
    return (m_kindOf ? m_kindHeight.value(m_kindOf(index), m_rowHeight) : m_rowHeight) + m_rows->spacing();
}

RowColumn::RowColumn(int maxWidth, int batch, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("pageScroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setMaximumWidth(maxWidth);
    m_rows = new QVBoxLayout(column);
    m_rows->setContentsMargins(0, 0, 0, 18);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    centre->addWidget(column, 1);
    setWidget(page);
    page->setAutoFillBackground(false);
    m_batches = new RowBatches(this, m_rows, batch);
}

void RowColumn::setRows(int count, RowMaker make) { m_batches->setRows(count, std::move(make)); }

}  // namespace kesto
