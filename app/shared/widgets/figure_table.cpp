/*
 * Lays headings and cells out in one grid, inside a scroll area that moves sideways only. The grid
 * is also the only store of the texts: row 0 holds the headings, addRow() appends below, and
 * rows() reads the labels back. Since the area never scrolls vertically, its height must match the
 * content, so whatever can change the row heights or the sideways bar ends in fitHeight().
 */
#include "shared/widgets/figure_table.h"

#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace kesto {

FigureTable::FigureTable(const QStringList& headings, QWidget* parent)
    : NeumorphicBox(nullptr, parent), m_columns(int(headings.size())) {
    setObjectName(QStringLiteral("figureTable"));
    m_table = new QWidget;
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(18);
    m_grid->setVerticalSpacing(10);
    for (int c = 0; c < m_columns; ++c) {
        auto* h = new TextLabel(headings[c], 13, QFont::Bold, TextLabel::Tone::Secondary, m_table);
        h->setAlignment((c == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
        m_grid->addWidget(h, 0, c);
    }
    // Spare width goes to the first column, which keeps the figures together at the end side.
    m_grid->setColumnStretch(0, 1);
    auto* sideways = new QScrollArea;
    sideways->setObjectName(QStringLiteral("figureTableScroll"));
    sideways->setWidgetResizable(true);
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideways->setWidget(m_table);
    // As tall as the rows, and the sideways bar under them while it shows.
    connect(sideways->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &FigureTable::fitHeight);
    setChild(sideways);
    // A row grows when its text is shaped in another font (an Arabic one): the card follows.
    m_table->installEventFilter(this);
    // Needs the scroll area to be set as the child already, because fitHeight() fetches it through
    // child().
    fitHeight();
    setInsets(QMargins(20, 14, 20, 14));
}

void FigureTable::addRow(const QStringList& texts) {
    // The headings occupy row 0, so the first call gets 1 here and each later call the next free
    // row.
    const int r = m_grid->rowCount();
    for (int c = 0; c < m_columns; ++c) {
        // value() gives an empty string past the end of the list, so a short row is padded with
        // empty cells; texts beyond the last heading are dropped.
        auto* cell = new TextLabel(texts.value(c), 14, c == m_columns - 1 ? QFont::Bold : QFont::Normal,
                                   TextLabel::Tone::Primary, m_table);
        cell->setObjectName(QStringLiteral("tableCell"));
        if (c == 0) {
            cell->setElided(true);
            fitFirstCell(cell);
        }
        cell->setAlignment((c == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
        m_grid->addWidget(cell, r, c);
    }
    fitHeight();
}

void FigureTable::setFirstColumnWidth(int width, bool fixed) {
    m_firstWidth = width;
    m_firstFixed = fixed;
    // Starts below the headings, which keep their natural width. Rows added later pick up the
    // stored width in addRow().
    for (int r = 1; r < m_grid->rowCount(); ++r)
        if (QLayoutItem* item = m_grid->itemAtPosition(r, 0)) fitFirstCell(item->widget());
    fitHeight();
}

void FigureTable::fitFirstCell(QWidget* cell) const {
    if (m_firstFixed)
        cell->setFixedWidth(m_firstWidth);
    else
        cell->setMinimumWidth(0), cell->setMaximumWidth(m_firstWidth);
}

void FigureTable::setColumnSpacing(int spacing) {
    m_grid->setHorizontalSpacing(spacing);
    fitHeight();
}

bool FigureTable::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the table a LayoutRequest when the size its contents need has changed. The event is
    // only observed and still goes on to the base class.
    if (watched == m_table && event->type() == QEvent::LayoutRequest) fitHeight();
    return NeumorphicBox::eventFilter(watched, event);
}

void FigureTable::fitHeight() {
    // The cast relies on the constructor's scroll area remaining the box's child.
    auto* sideways = static_cast<QScrollArea*>(child());
    QScrollBar* bar = sideways->horizontalScrollBar();
    // A maximum above 0 means the columns are wider than the view, so the bar needs room of its
    // own. Rows needing 120 with a bar of 14 give 134, and 120 when everything fits.
    sideways->setFixedHeight(m_table->sizeHint().height() + (bar->maximum() > 0 ? bar->sizeHint().height() : 0));
}

QList<QStringList> FigureTable::rows() const {
    QList<QStringList> rows;
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_columns; ++c)
            if (QLayoutItem* item = m_grid->itemAtPosition(r, c)) row << static_cast<TextLabel*>(item->widget())->fullText();
        if (!row.isEmpty()) rows << row;
    }
    return rows;
}

// Returns a label without a parent, for the caller to place. A given colour is applied last, over
// the tone chosen by the style.
TextLabel* sumLine(const QString& text, const QString& objectName, SumStyle style, std::optional<QColor> color) {
    const bool total = style == SumStyle::Total;
    auto* line = new TextLabel(text, total ? 19 : 14, total ? QFont::Bold : style == SumStyle::Note ? QFont::DemiBold : QFont::Normal,
                               style == SumStyle::Note ? TextLabel::Tone::Secondary : TextLabel::Tone::Primary);
    line->setObjectName(objectName);
    line->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    line->setContentsMargins(NeumorphicBox::shadowMargin + 4, 0, NeumorphicBox::shadowMargin + 4, 0);
    if (color) line->setColor(color);
    return line;
}

}  // namespace kesto
