// How the parts of the invoice form look alike: the bold title over each of its sections.
#pragma once

class QWidget;

namespace kesto {

class TextLabel;

namespace invoiceStyle {

// A section title of the form, lined up with the fields' boxes.
TextLabel* sectionTitle(QWidget* parent);

}  // namespace invoiceStyle

}  // namespace kesto
