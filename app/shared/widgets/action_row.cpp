/*
 * Lays out buttons in horizontal lines stacked in m_rows. addButton() creates the lines it needs;
 * the other methods find the buttons as child widgets, so no separate list is kept.
 */
#include "shared/widgets/action_row.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_style.h"
#include "core/theme/neumorphic_theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

ActionRow::ActionRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("actionRow"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(NeumorphicBox::shadowMargin, 8, NeumorphicBox::shadowMargin, 0);
    m_rows->setSpacing(10);
}

QPushButton* ActionRow::addButton(const QString& text, const QColor& color, Look look, const QString& objectName, int row) {
    // Asking for row 2 of an empty widget creates rows 0, 1 and 2, the first two without buttons.
    while (m_rows->count() <= row) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        m_rows->addLayout(line);
    }
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(46);
    styleLook::setButton(button, color, look == Filled ? styleLook::Filled : styleLook::Outlined, 12);
    // The cast holds because m_rows receives nothing but QHBoxLayouts. Equal stretches share the
    // line's width among its buttons.
    static_cast<QHBoxLayout*>(m_rows->itemAt(row)->layout())->addWidget(button, 1);
    return button;
}

QPushButton* ActionRow::button(const QString& objectName) const { return findChild<QPushButton*>(objectName); }

void ActionRow::setButtonsEnabled(bool enabled) {
    for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(enabled);
}

bool ActionRow::isEmpty() const { return findChildren<QPushButton*>().isEmpty(); }

}  // namespace kesto
