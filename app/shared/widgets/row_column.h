// A scrolling column of rows a screen builds itself (tiles with buttons of their own, headings
// between them, cards that read more later), centred at a readable width: for lists the card
// list does not fit. A long list comes a batch at a time, so it costs what its first screen
// costs: the first rows at once, a batch more each time the reader scrolls near the end.
//
//   auto* column = new RowColumn(980, 25);                 // width, rows per batch (0: all)
//   column->setRows(int(entries.size()), [=](int i) { return entryCard(entries[i]); });
//   ...                                            // the data changed: the same call again
//
// A page that lays out rows of its own ends them with a stretch and pages the long part in
// with RowBatches over its scroll area.
#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class QVBoxLayout;

namespace kesto {

using RowMaker = std::function<QWidget*(int index)>;

// The paging itself: rows go into `rows` (a layout inside `scroll`'s page) before its last
// item, the closing stretch. Lives as long as `scroll`.
class RowBatches : public QObject {
    Q_OBJECT
public:
    RowBatches(QScrollArea* scroll, QVBoxLayout* rows, int batch);

    // Replaces the rows built before with `count` rows made by `make(i)`: at least `first` of
    // them at once, and as many as were shown before (so a refresh keeps the reader's place).
    // A batch of 0 builds them all.
    void setRows(int count, RowMaker make, int first = 0);
    int builtCount() const { return int(m_built.size()); }

signals:
    // How many rows the page holds, after each step that added some.
    void grew(int built);

private:
    void buildUpTo(int end);
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
    int m_batch;
    int m_count = 0;
    RowMaker m_make;
    QList<QPointer<QWidget>> m_built;
};

class RowColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit RowColumn(int maxWidth = QWIDGETSIZE_MAX, int batch = 0, QWidget* parent = nullptr);

    // The rows' layout: no spacing (raised boxes keep apart by their shadow bands), room at the
    // bottom for the last shadow.
    QVBoxLayout* rows() const { return m_rows; }
    void setRows(int count, RowMaker make);
    int rowCount() const { return m_batches->builtCount(); }

private:
    QVBoxLayout* m_rows;
    RowBatches* m_batches;
};

}  // namespace kesto
