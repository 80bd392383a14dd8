/*
 * Builds the card as one column inside the box's child widget: a top row holding the optional mark
 * slot and the texts, then whatever is added later. The constructor sets up this skeleton, and the
 * add calls append to it, so the order of calls is the order on screen. Parts made later take
 * child() as their parent, which works because the constructor has already handed the body to
 * setChild().
 */
#include "shared/widgets/detail_card.h"

#include "shared/widgets/chip.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

DetailCard::DetailCard(int markSize, QWidget* parent) : NeumorphicBox(nullptr, parent) {
    setObjectName(QStringLiteral("detailCard"));
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    if (markSize > 0) {
        m_markSlot = new QWidget(body);
        m_markSlot->setFixedSize(markSize, markSize);
        auto* slot = new QHBoxLayout(m_markSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        top->addWidget(m_markSlot, 0, Qt::AlignTop);
    }
    m_texts = new QVBoxLayout;
    m_texts->setSpacing(4);
    m_titleRow = new QHBoxLayout;
    m_title = new TextLabel({}, markSize > 0 ? 20 : 22, QFont::Bold, TextLabel::Tone::Primary, body);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    m_title->setWordWrap(true);
    // Word wrap alone would let a long title grow without limit. This stops it at two lines plus 2
    // pixels of slack: a line spacing of 24 gives a limit of 50.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 2 + 2);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_titleRow->addWidget(m_title, 1);
    m_texts->addLayout(m_titleRow);
    top->addLayout(m_texts, 1);
    m_column->addLayout(top);
    setChild(body);
    setInsets(QMargins(20, 18, 20, 18));
}

void DetailCard::setMark(QWidget* mark) {
    // A card built with a markSize of 0 has no slot, so the call returns before taking the widget
    // and ownership stays with the caller.
    if (!m_markSlot) return;
    // m_mark is a QPointer, so it is null if the old mark was already destroyed elsewhere, and
    // deleting null does nothing. Passing null just empties the slot, which keeps its fixed size.
    delete m_mark;
    m_mark = mark;
    if (mark) m_markSlot->layout()->addWidget(mark);
}

TextLabel* DetailCard::addLine(const QString& objectName, int pixelSize) {
    auto* line = new TextLabel({}, pixelSize, QFont::Normal, TextLabel::Tone::Secondary, child());
    line->setObjectName(objectName);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_texts->addWidget(line);
    return line;
}

Chip* DetailCard::setChip(const QString& text, const QColor& color) {
    // Later calls reuse the chip and change only its text and colour, so a pointer returned
    // earlier stays valid.
    if (!m_chip) {
        m_chip = new Chip({}, color, child());
        m_chip->setObjectName(QStringLiteral("statusBadge"));
        m_chip->setPadding(12, 4);
        m_chip->setTint(0.1);
        // As tall as the title's line.
        m_chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_titleRow->addWidget(m_chip);
    }
    m_chip->setText(text);
    m_chip->setColor(color);
    return m_chip;
}

void DetailCard::setSpacing(int spacing) { m_column->setSpacing(spacing); }

void DetailCard::addDivider() { m_column->addWidget(new Divider(child())); }

TextLabel* DetailCard::addFact(const QString& label, const QString& value, const QString& objectName) {
    auto* row = new QHBoxLayout;
    row->addWidget(new TextLabel(label, 14, QFont::Normal, TextLabel::Tone::Secondary, child()));
    auto* shown = new TextLabel(value, 14, QFont::Bold, TextLabel::Tone::Primary, child());
    shown->setObjectName(objectName);
    shown->setElided(true);
    shown->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The stretch gives the value all the width its label leaves over.
    row->addWidget(shown, 1);
    m_column->addLayout(row);
    return shown;
}

void DetailCard::addRow(QLayout* row) { m_column->addLayout(row); }

}  // namespace kesto
