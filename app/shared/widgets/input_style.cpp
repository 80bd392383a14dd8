#include "shared/widgets/input_style.h"

#include <QLineEdit>

namespace kesto {

void makeBorderless(QLineEdit* edit) {
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The application style sheet frames every line edit; the surface is the frame here.
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    edit->setMinimumHeight(30);
}

}  // namespace kesto
