// The actions under a page's figures: rows of buttons that share their row's width, filled in
// their colour or outlined in it, in line with the cards' edges. While the page is busy with
// one of them, all are off.
//
//   auto* actions = new ActionRow;
//   actions->addButton(tx("post"), blue, ActionRow::Filled, "postButton");
//   actions->addButton(tx("cancel_invoice"), red, ActionRow::Outlined, "cancelInvoiceButton");
//   connect(actions->button("postButton"), &QPushButton::clicked, this, [this] { post(); });
//   column->addWidget(actions);
#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace kesto {

class ActionRow : public QWidget {
    Q_OBJECT
public:
    enum Look { Filled, Outlined };

    explicit ActionRow(QWidget* parent = nullptr);

    // A button at the end of row `row` (0 is the top one; a new row when it is one past the last).
    QPushButton* addButton(const QString& text, const QColor& color, Look look, const QString& objectName, int row = 0);
    QPushButton* button(const QString& objectName) const;
    void setButtonsEnabled(bool enabled);
    bool isEmpty() const;

private:
    QVBoxLayout* m_rows;
};

}  // namespace kesto
