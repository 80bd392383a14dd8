/*
 * Gives the form's parts their shared base layout: a tight, margin-free column to which subclasses
 * add titles and fields.
 */
#include "features/invoices/widgets/invoice_form_part.h"

#include "core/theme/neumorphic_box.h"
#include "shared/widgets/text_label.h"

#include <QVBoxLayout>

namespace kesto {

InvoiceFormPart::InvoiceFormPart(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
}

TextLabel* InvoiceFormPart::addSectionTitle(QBoxLayout* row) {
    auto* title = new TextLabel({}, 16, QFont::Bold, TextLabel::Tone::Primary, this);
    // The shadow margin is added because a NeumorphicBox draws its visible edge that far inside
    // its widget.
    title->setContentsMargins(NeumorphicBox::shadowMargin + 4, 10, 0, 0);
    if (row)
        row->addWidget(title, 1);
    else
        m_column->addWidget(title);
    return title;
}

}  // namespace kesto
