// Drop-downs take the mouse wheel only while they have the focus. A wheel turned over one that
// has not (the user scrolling down a form) scrolls the page under it instead of changing the
// choice behind the user's back; a click or Tab gives it the focus, and then the wheel steps
// through its entries. Installed once for the whole application, so every drop-down has it,
// the kit's and the plain ones alike.
#pragma once

class QApplication;

namespace kesto {

void wheelOnlyForFocusedDropDowns(QApplication& app);

}  // namespace kesto
