// A modal question with Cancel and one confirming button, answered without blocking: the
// callback gets true only for the confirming button; Cancel, Escape or closing it give false.
//
//   askQuestion(this, {.title = tx("..."), .text = tx("..."), .confirm = tx("Restore"), .confirmColor = orange},
//               [self = QPointer(this)](bool yes) { if (yes && self) self->restore(); });
#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

namespace kesto {

struct Question {
    QString title;
    QString text;
    QString cancel;
    QString confirm;
    QColor confirmColor;  // invalid: the theme's brand colour
};

// Buttons are named "questionCancel" and "questionConfirm"; the box deletes itself when closed.
QMessageBox* askQuestion(QWidget* parent, const Question& question, std::function<void(bool)> answered);

}  // namespace kesto
