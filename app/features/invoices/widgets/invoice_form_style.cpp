/*
 * Makes the form's bold section title, empty until the caller sets its text, with a left margin
 * that allows for the boxes' shadow.
 */
#include "features/invoices/widgets/invoice_form_style.h"

#include "core/theme/neumorphic_box.h"
#include "shared/widgets/text_label.h"

namespace kesto {

namespace invoiceStyle {

TextLabel* sectionTitle(QWidget* parent) {
    auto* title = new TextLabel({}, 16, QFont::Bold, TextLabel::Tone::Primary, parent);
    title->setContentsMargins(NeumorphicBox::shadowMargin + 4, 10, 0, 0);
    return title;
}

}  // namespace invoiceStyle

}  // namespace kesto
