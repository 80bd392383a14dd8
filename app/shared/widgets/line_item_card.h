// A line of a document being written (a bill's item, an invoice's product): a raised card
// with the line's name over a detail, an optional figure and a remove button at the end, and
// room under them for the line's own fields.
//
//   auto* line = new LineItemCard(AppIcon::Trash, red);
//   line->name()->setText(item.description);
//   line->detail()->setText("2.0 x 12.50");
//   line->figure()->setText(CurrencyUtils::formatAmount(25.0));
//   connect(line->removeButton(), &QAbstractButton::clicked, this, [=] { remove(i); });
#pragma once

#include "shared/widgets/app_icons.h"

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class IconButton;
class NeumorphicBox;
class TextLabel;

class LineItemCard : public QWidget {
    Q_OBJECT
public:
    LineItemCard(AppIcon removeIcon, const QColor& removeColor, int removeSize = 36, QWidget* parent = nullptr);

    TextLabel* name() const { return m_name; }
    TextLabel* detail() const { return m_detail; }
    // A bold figure before the remove button, made on first use.
    TextLabel* figure();
    IconButton* removeButton() const { return m_remove; }
    // Fields and figures under the name row.
    QVBoxLayout* body() const { return m_body; }
    NeumorphicBox* card() const { return m_card; }

private:
    QWidget* m_content;
    QHBoxLayout* m_head;
    QVBoxLayout* m_body;
    TextLabel* m_name;
    TextLabel* m_detail;
    TextLabel* m_figure = nullptr;
    IconButton* m_remove;
    NeumorphicBox* m_card;
};

}  // namespace kesto
