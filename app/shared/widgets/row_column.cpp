#include "shared/widgets/row_column.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kesto {

namespace {
// How close to the end (in pixels) the reader scrolls before the next batch comes.
constexpr int kNearEnd = 400;
}  // namespace

RowBatches::RowBatches(QScrollArea* scroll, QVBoxLayout* rows, int batch)
    : QObject(scroll), m_scroll(scroll), m_rows(rows), m_batch(batch) {
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_batch > 0 && value >= m_scroll->verticalScrollBar()->maximum() - kNearEnd) buildUpTo(builtCount() + m_batch);
    });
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
    m_count = count;
    m_make = std::move(make);
    buildUpTo(m_batch > 0 ? std::max({m_batch, first, shown}) : count);
}

void RowBatches::buildUpTo(int end) {
    end = std::min(end, m_count);
    if (builtCount() >= end) return;
    while (builtCount() < end) {
        QWidget* row = m_make(builtCount());
        m_rows->insertWidget(m_rows->count() - 1, row);
        m_built.append(row);
    }
    emit grew(builtCount());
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
