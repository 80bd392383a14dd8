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
// with RowBatches over its scroll area, a batch at a time or from what fills its view.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <functional>

class QSpacerItem;
class QVBoxLayout;

namespace kesto {

using RowMaker = std::function<QWidget*(int index)>;

// The paging itself: rows go into `rows` (a layout inside `scroll`'s page) before its last
// item, the closing stretch. Lives as long as `scroll`. A view that grows past the last row
// (a taller window) gets the next batch, as scrolling to the end does.
class RowBatches : public QObject {
    Q_OBJECT
public:
    // Batch: the first build is a whole batch, and a batch more comes each time the reader
    // scrolls near the end. FillView: the first build is only the rows that fill the view (by
    // their size hints, against the view or, before it shows, the shown widget it will fill),
    // the rows not built stand in as empty room at the height of the shortest row built, or of
    // their kind (setKinds), so the page has its whole height from the start, and rows are
    // built as that room comes into the view, or near it as the reader scrolls.
    enum class Start { Batch, FillView };
    RowBatches(QScrollArea* scroll, QVBoxLayout* rows, int batch, Start start = Start::Batch);

    // Replaces the rows built before with `count` rows made by `make(i)`: at least `first` of
    // them at once, and as many as were shown before (so a refresh keeps the reader's place).
    // A batch of 0 builds them all.
    void setRows(int count, RowMaker make, int first = 0);
    // FillView with rows of several kinds (headings between tiles): a row not built yet stands
    // in at the height measured for the first row of its kind, or the shortest row built when
    // none of its kind is. Before setRows.
    void setKinds(std::function<int(int index)> kindOf) { m_kindOf = std::move(kindOf); }
    int builtCount() const { return int(m_built.size()); }

signals:
    // How many rows the page holds, after each step that added some.
    void grew(int built);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static int heightOf(const QWidget* row);
    // Builds rows up to `end`, and on while the rows it built are no taller than `fill` pixels.
    void buildUpTo(int end, int fill = 0);
    // The height the first rows have to cover; 0 when nothing it lies in is shown yet.
    int viewHeight() const;
    // After the layout has placed what was built: rows for the stand-in room that lies in the
    // view or within `ahead` pixels past it (the reader scrolling is ahead of the view).
    void checkSoon(int ahead);
    void fillNearView(int ahead);
    // The room row `index` takes while it is not built.
    int standInOf(int index) const;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
    int m_batch;
    int m_count = 0;
    RowMaker m_make;
    QList<QPointer<QWidget>> m_built;
    // FillView: the room the rows not built yet take, and the height each stands in at.
    QSpacerItem* m_standIn = nullptr;
    int m_rowHeight = 0;
    std::function<int(int)> m_kindOf;
    QHash<int, int> m_kindHeight;
    bool m_checkQueued = false;
    int m_ahead = 0;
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
