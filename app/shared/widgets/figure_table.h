// A document's lines on a raised card: muted headings over one row of texts per line, the
// first column at the start (cut with an ellipsis past its width, 150 unless set), the others
// at the end and the last one bold; it scrolls sideways when the page is narrower than its
// columns. The sums under it are sumLine()s.
//
//   auto* table = new FigureTable({tx("item"), tx("qty"), tx("price"), tx("total")});
//   for (const InvoiceLine& l : lines) table->addRow({l.description(), qty(l), price(l), total(l)});
//   column->addWidget(table);
//   column->addWidget(sumLine(tx("subtotal") + ": " + subtotal, "subtotalText"));
//   column->addWidget(sumLine(tx("total") + ": " + total, "totalText", SumStyle::Total, accent));
#pragma once

#include "core/theme/neumorphic_box.h"

#include <QColor>
#include <QStringList>
#include <optional>

class QGridLayout;

namespace kesto {

class TextLabel;

class FigureTable : public NeumorphicBox {
    Q_OBJECT
public:
    explicit FigureTable(const QStringList& headings, QWidget* parent = nullptr);
    void addRow(const QStringList& texts);
    // The first column's texts take at most `width` (the rest of the row shares what is left),
    // or always `width` when `fixed`.
    void setFirstColumnWidth(int width, bool fixed = false);
    // Room between the columns (18 unless set).
    void setColumnSpacing(int spacing);
    // The rows as shown, headings left out.
    QList<QStringList> rows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();
    void fitFirstCell(QWidget* cell) const;
    QGridLayout* m_grid;
    QWidget* m_table;
    int m_columns;
    int m_firstWidth = 150;
    bool m_firstFixed = false;
};

// Part: a plain line; Total: larger and bold, in its own colour; Note: muted (what is still due).
enum class SumStyle { Part, Total, Note };

// One line of the sums under a FigureTable, at the end side in line with the card's edge.
TextLabel* sumLine(const QString& text, const QString& objectName, SumStyle style = SumStyle::Part,
                   std::optional<QColor> color = std::nullopt);

}  // namespace kesto
