// One owner of the keyboard at a time: the page shown, or the panel laid over it. A widget
// that listens to keys typed anywhere (a barcode gun's) asks this before it takes one, so a
// page under the lock, a sheet, a question, a page overlay, a dialog, a menu or a guided tour
// hears nothing.
#pragma once

class QWidget;

namespace kesto {

// Whether keys typed now are meant for the page or panel that holds `widget`: it is shown, the
// focus (if any) is in its window, and nothing else of the program lies over it.
bool hasKeyboard(const QWidget* widget);

}  // namespace kesto
