/*
 * Wraps a LoginForm in a modal window and shows the form's state around it. The form does the
 * login and the sync; each time it reports a change, refresh() reads its status and busy flag and
 * updates the label, spinner and buttons. When it reports a sign-in, the dialog closes and passes
 * the sync result on through restored(). The dialog keeps no state of its own beyond its widgets,
 * so the form is the one source for the accessors too.
 */
#include "features/onboarding/widgets/cloud_login_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/widgets/login_form.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

CloudLoginDialog::CloudLoginDialog(CellContainer& cells, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CloudLoginDialog"));
    setWindowTitle(QStringLiteral("Cloud Business Login"));
    setModal(true);
    setMinimumWidth(440);
    // A window of its own: it takes the reading direction the form below it has.
    setLayoutDirection(textDirection());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    // The texts line up with the fields' surfaces, which sit inside their shadow margins.
    auto* head = new QHBoxLayout;
    head->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    head->setSpacing(12);
    head->addWidget(new IconGlyph(AppIcon::CloudDownload, 36, [] { return moneyColors::brand(); }, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new TextLabel(QStringLiteral("Cloud Business Login"), 20, QFont::Bold, TextLabel::Tone::Primary, this));
    titles->addWidget(new TextLabel(QStringLiteral("Restore from Kesto Cloud"), 13, QFont::Normal, TextLabel::Tone::Secondary, this));
    head->addLayout(titles, 1);
    column->addLayout(head);
    m_statusLabel = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Primary, this);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    column->addWidget(m_statusLabel);

    // The options use designated initializers, which C++ requires in the order the members are
    // declared, so a new option has to be slotted in at its declared place.
    m_form = new LoginForm(cells,
                           {.emailLabel = QStringLiteral("Business Account Email"),
                            .passwordLabel = QStringLiteral("Password"),
                            .emptyFields = QStringLiteral("Please enter both email and password."),
                            .syncing = QStringLiteral("Downloading complete shop data & records..."),
                            .failed = QStringLiteral("Sign in failed. Please try again."),
                            .trimPassword = true,
                            .passwordEye = true,
                            .carriesOnWhenGone = true,
                            .logTag = QStringLiteral("[CloudLogin]")},
                           this);
    connect(m_form, &LoginForm::changed, this, &CloudLoginDialog::refresh);
    connect(m_form, &LoginForm::signedIn, this, [this](const SyncResult& pulled) {
        // Closing first means the dialog is out of the way before a listener shows a message or
        // changes the page. With WA_DeleteOnClose the deletion waits for the event loop, so the
        // object is still alive for the emit.
        accept();
        emit restored(pulled);
    });
    column->addWidget(m_form);

    m_spinner = new LoadingSpinner(this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new ColorButton(QStringLiteral("Cancel"), NeumorphicTheme::colors().textSecondary, this);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_login = new ColorButton(QStringLiteral("Log In & Restore"), moneyColors::brand(), this);
    m_login->setObjectName(QStringLiteral("cloudLoginButton"));
    connect(m_login, &QAbstractButton::clicked, this, &CloudLoginDialog::submit);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_login);
    column->addLayout(buttons);
    // Sets the first status text and hides the spinner. It has to stay last, as refresh() uses the
    // label, spinner and both buttons without null checks.
    refresh();
}

TextInputField* CloudLoginDialog::emailField() const { return m_form->emailField(); }
TextInputField* CloudLoginDialog::passwordField() const { return m_form->passwordField(); }
QString CloudLoginDialog::errorText() const { return m_form->errorText(); }
bool CloudLoginDialog::isBusy() const { return m_form->isBusy(); }
void CloudLoginDialog::submit() { m_form->submit(); }

// The form has a status only at times; without one the label falls back to the invitation to sign
// in.
QString CloudLoginDialog::statusText() const {
    return m_form->status().value_or(QStringLiteral("Sign in to restore & sync your business"));
}

// Cancel disappears while the form is busy and the login button is disabled, so neither can be
// clicked during a sync. Both come back when it ends, which allows another try after a failure.
void CloudLoginDialog::refresh() {
    const bool busy = isBusy();
    m_statusLabel->setText(statusText());
    m_statusLabel->setWeight(busy ? QFont::Bold : QFont::Normal);
    m_spinner->setVisible(busy);
    m_cancel->setVisible(!busy);
    m_login->setEnabled(!busy);
    m_login->setText(busy ? QStringLiteral("Restoring...") : QStringLiteral("Log In & Restore"));
}

}  // namespace kesto
