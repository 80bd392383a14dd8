// The card at the top of a page that shows one record. A mark (a letter avatar, an icon tile)
// stands beside a bold title and muted lines, or the title has a status chip at its end; under
// a divider come label/value facts or any row of figures.
//
//   auto* card = new DetailCard;                       // DetailCard(56) keeps room for a mark
//   card->title()->setText(bill.billNumber());
//   card->setChip(billStatusLabel(bill.status()), billStatusColor(bill.status()));
//   card->addDivider();
//   card->addFact(tx("supplier"), supplier.name());
//   page->column()->addWidget(card);
#pragma once

#include "core/theme/neumorphic_box.h"

#include <QPointer>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace kesto {

class Chip;
class TextLabel;

class DetailCard : public NeumorphicBox {
    Q_OBJECT
public:
    // With `markSize` above 0, a square of that side at the start holds the mark.
    explicit DetailCard(int markSize = 0, QWidget* parent = nullptr);

    // Bold, up to two lines: 20 beside a mark, 22 alone.
    TextLabel* title() const { return m_title; }
    // Replaces the mark shown before (the card takes ownership).
    void setMark(QWidget* mark);
    QWidget* mark() const { return m_mark; }
    // A muted line under the title (an e-mail, a code), selectable.
    TextLabel* addLine(const QString& objectName, int pixelSize = 14);
    // The status chip at the title's end, made on the first call: the status in its colour on
    // a 10 % tint of it, as tall as the title's line (a fixed height policy centres it).
    Chip* setChip(const QString& text, const QColor& color);
    Chip* chip() const { return m_chip; }
    void addDivider();
    // Room between the title block, the divider and the rows under it (10 unless set).
    void setSpacing(int spacing);
    // A muted label at the start, the value bold at the end, cut with an ellipsis when narrow.
    TextLabel* addFact(const QString& label, const QString& value, const QString& objectName = {});
    // Any other row under what is there (figures, edit fields).
    void addRow(QLayout* row);

private:
    QVBoxLayout* m_column;
    QHBoxLayout* m_titleRow;
    QVBoxLayout* m_texts;
    QWidget* m_markSlot = nullptr;
    QPointer<QWidget> m_mark;
    TextLabel* m_title;
    Chip* m_chip = nullptr;
};

}  // namespace kesto
