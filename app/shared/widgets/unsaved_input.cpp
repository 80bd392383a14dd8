/*
 * Keeps one flag that user edits raise and the form's leave check reads. Fields are hooked up when
 * they take the focus, or in bulk by watchAll, and both ways go through watch. Agreeing to leave
 * does not lower the flag; only clear() does.
 */
#include "shared/widgets/unsaved_input.h"

#include "core/localization/app_localization.h"
#include "core/routing/way_back.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/toggle_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kesto {

namespace {

constexpr char kWatched[] = "kestoUnsavedWatched";

bool isInput(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QAbstractButton*>(w);
}

}  // namespace

UnsavedInput::UnsavedInput(QWidget* form) : QObject(form), m_form(form) {
    setLeaveCheck(form, [this] { return askToLeave(); });
    // The signal covers the whole application and passes null when no widget has the focus, hence
    // both tests. It also catches fields added to the form later.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_form->isAncestorOf(now)) watch(now);
    });
}

void UnsavedInput::watchAll() {
    for (QWidget* input : m_form->findChildren<QWidget*>())
        if (isInput(input)) watch(input);
}

void UnsavedInput::watch(QWidget* input) {
    // The mark sits on the field itself, so focusing it again does not connect it twice.
    if (!isInput(input) || input->property(kWatched).toBool()) return;
    input->setProperty(kWatched, true);
    // Only what the user does: a field the form fills itself is nothing to lose.
    auto edited = [this] { m_unsaved = true; };
    // textEdited and activated stay silent when code sets the value. textChanged does not, so
    // focus stands in for the user there. ToggleSwitch must be tested before QAbstractButton: it
    // is not checkable and would otherwise go unwatched.
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        connect(edit, &QLineEdit::textEdited, this, edited);
    else if (auto* box = qobject_cast<QComboBox*>(input))
        connect(box, &QComboBox::activated, this, edited);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(input))
        connect(plain, &QPlainTextEdit::textChanged, this, [this, plain] { m_unsaved |= plain->hasFocus(); });
    else if (auto* toggle = qobject_cast<ToggleSwitch*>(input))
        connect(toggle, &ToggleSwitch::flipped, this, edited);
    else if (auto* button = qobject_cast<QAbstractButton*>(input); button->isCheckable())
        connect(button, &QAbstractButton::clicked, this, edited);
}

QFuture<bool> UnsavedInput::askToLeave() {
    if (!m_unsaved) return QtFuture::makeReadyFuture(true);
    return confirmAction(m_form, tx("leave_form_title"), tx("leave_form_message"), tx("leave_form_discard"), true);
}

}  // namespace kesto
