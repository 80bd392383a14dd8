/*
 * Removes a line edit's frame and macOS focus ring, with height at least 30.
 */
#include "shared/widgets/input_style.h"

#include <QLineEdit>

namespace kesto {

void makeBorderless(QLineEdit* edit) {
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setMinimumHeight(30);
}

}  // namespace kesto
