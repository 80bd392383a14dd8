/*
 * Builds the box, wires its two possible endings to one callback and returns while the question is
 * still open.
 */
#include "shared/widgets/question_box.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"

#include <QMessageBox>
#include <QPushButton>

namespace kesto {

QMessageBox* askQuestion(QWidget* parent, const Question& question, std::function<void(bool)> answered) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, question.title, question.text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("questionBox"));
    // The returned pointer is therefore good only until the box closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLayoutDirection(textDirection());
    auto* cancel = box->addButton(question.cancel, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("questionCancel"));
    auto* confirm = box->addButton(question.confirm, QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("questionConfirm"));
    const QColor color = question.confirmColor.isValid() ? question.confirmColor : NeumorphicTheme::colors().brand;
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                          " padding: 8px 18px; font-weight: 600; }")
                               .arg(color.name()));
    box->setEscapeButton(cancel);
    // Enter on a freshly opened box cancels, so confirming takes a deliberate choice.
    box->setDefaultButton(cancel);
    // A button click emits buttonClicked and then finished(); the flag makes the first answer the
    // only one. It is shared because each lambda holds its own copy of the pointer.
    auto done = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [answered, confirm, done](QAbstractButton* b) {
        if (*done) return;
        *done = true;
        answered(b == confirm);
    });
    // Catches a box that ends without a button click.
    QObject::connect(box, &QMessageBox::finished, box, [answered, done](int) {
        if (*done) return;
        *done = true;
        answered(false);
    });
    // open() does not wait, so the answer arrives later from the event loop.
    box->open();
    return box;
}

}  // namespace kesto
