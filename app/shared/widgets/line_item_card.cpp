/*
 * Lays out one item as a raised card: a head row with a bold name over a smaller detail line, and
 * a remove button at its end. The amount label between them is made only when figure() is first
 * called.
 */
#include "shared/widgets/line_item_card.h"

#include "core/theme/neumorphic_box.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

LineItemCard::LineItemCard(AppIcon removeIcon, const QColor& removeColor, int removeSize, QWidget* parent) : QWidget(parent) {
    m_content = new QWidget;
    m_body = new QVBoxLayout(m_content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(4);
    m_head = new QHBoxLayout;
    m_head->setSpacing(12);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = new TextLabel({}, 15, QFont::Bold, TextLabel::Tone::Primary, m_content);
    m_name->setObjectName(QStringLiteral("itemName"));
    m_name->setElided(true);
    m_detail = new TextLabel({}, 12, QFont::Normal, TextLabel::Tone::Secondary, m_content);
    m_detail->setObjectName(QStringLiteral("itemDetail"));
    names->addWidget(m_name);
    names->addWidget(m_detail);
    // The names take all the spare width, which keeps the amount and the remove button at the
    // row's end.
    m_head->addLayout(names, 1);
    m_remove = new IconButton(removeIcon, m_content, removeSize);
    m_remove->setObjectName(QStringLiteral("removeItem"));
    m_remove->setIconColor(removeColor);
    m_head->addWidget(m_remove);
    m_body->addLayout(m_head);

    m_card = new NeumorphicBox(m_content, this);
    m_card->setInsets(QMargins(16, 10, 10, 10));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
}

// Later calls return the same label, so a card that never asks has no empty one in its row.
TextLabel* LineItemCard::figure() {
    if (!m_figure) {
        m_figure = new TextLabel({}, 15, QFont::Bold, TextLabel::Tone::Primary, m_content);
        m_figure->setObjectName(QStringLiteral("itemAmount"));
        // The row holds the names at 0 and the button at 1, so the label goes in at 1 and the
        // button moves to 2.
        m_head->insertWidget(m_head->indexOf(m_remove), m_figure);
    }
    return m_figure;
}

}  // namespace kesto
