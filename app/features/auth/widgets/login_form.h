// The e-mail and password that bring a business down from the sync server: a red error box,
// the two fields, and the sign-in behind them (log in, pull everything, keep the server's
// business as a saved account and make it active, reload the shared cells). The login screen
// and the business form's cloud dialog put their own button and status around it:
//
//   auto* form = new LoginForm(cells, {.emailLabel = "Business Account Email", .passwordLabel = "Password",
//                                      .emptyFields = "Please enter both email and password.",
//                                      .syncing = "Downloading complete shop data & records..."});
//   connect(button, &QAbstractButton::clicked, form, &LoginForm::submit);
//   connect(form, &LoginForm::changed, this, [=] { button->setEnabled(!form->isBusy()); });
//   connect(form, &LoginForm::signedIn, this, [](const SyncResult& pulled) { /* on to the books */ });
#pragma once

#include "core/services/cloud_sync_service.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

namespace kesto {

class CellContainer;
class IconButton;
class TextInputField;
class TextLabel;

struct LoginFormSetup {
    QString emailLabel{};
    QString emailHint{};                // inside the empty e-mail field; none: the label
    QString passwordLabel{};
    QString emptyFields{};              // the error when either field is empty
    QString syncing{};                  // the status while the pull runs
    std::optional<QString> failed{};    // the status after a failed sign-in; none clears it
    bool trimPassword = false;          // otherwise sent exactly as typed
    bool passwordEye = false;           // an eye that shows or hides the password
    // The server's business made active even when its row did not come down with the pull.
    bool activateWithoutRow = false;
    // A sign-in whose form has gone (a dialog closed meanwhile) still pulls and saves.
    bool carriesOnWhenGone = false;
    QString logTag{};  // "[DesktopLogin]"
};

class LoginForm : public QWidget {
    Q_OBJECT
public:
    LoginForm(CellContainer& cells, LoginFormSetup setup, QWidget* parent = nullptr);

    TextInputField* emailField() const { return m_email; }
    TextInputField* passwordField() const { return m_password; }
    IconButton* eyeButton() const { return m_eye; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> status() const { return m_status; }
    // The text of the red box, or empty.
    QString errorText() const { return m_error.value_or(QString()); }

    // For the host's own work (opening a saved business, say): the same busy state and box.
    void setBusy(bool busy);
    void setError(const std::optional<QString>& text);
    // Asked once both fields are filled, before signing in, while the form is busy; false
    // stops without a message (the host has sent the user elsewhere, a PIN first, say).
    void setGate(std::function<QCoro::Task<bool>()> gate) { m_gate = std::move(gate); }
    // Signs in with the fields; nothing while busy.
    void submit();

signals:
    // Busy, status or error changed.
    void changed();
    // The business is down and the shared cells reload; `pulled` is the sync that followed
    // the login, whatever it gave.
    void signedIn(const SyncResult& pulled);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> signIn();
    void showFailure(const QString& message);
    void refresh();
    void restyle();

    CellContainer& m_cells;
    const LoginFormSetup m_setup;
    std::function<QCoro::Task<bool>()> m_gate;
    bool m_busy = false;
    std::optional<QString> m_status;
    std::optional<QString> m_error;

    QWidget* m_errorBox = nullptr;
    TextLabel* m_errorLabel = nullptr;
    TextInputField* m_email = nullptr;
    TextInputField* m_password = nullptr;
    IconButton* m_eye = nullptr;
};

}  // namespace kesto
