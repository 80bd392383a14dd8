// Brings a business down from the sync server onto this device: log in, force a full sync,
// make the server's business the active one. Failures stay in the dialog for another try.
#pragma once

#include "core/services/cloud_sync_service.h"

#include <QDialog>

namespace kesto {

class CellContainer;
class ColorButton;
class LoadingSpinner;
class LoginForm;
class TextInputField;
class TextLabel;

class CloudLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit CloudLoginDialog(CellContainer& cells, QWidget* parent = nullptr);

    TextInputField* emailField() const;
    TextInputField* passwordField() const;
    ColorButton* loginButton() const { return m_login; }
    QString statusText() const;
    QString errorText() const;
    bool isBusy() const;

    void submit();

signals:
    // After a good login, with the result of the sync that followed (whatever it was).
    void restored(const SyncResult& sync);

private:
    void refresh();

    LoginForm* m_form = nullptr;
    TextLabel* m_statusLabel = nullptr;
    LoadingSpinner* m_spinner = nullptr;
    ColorButton* m_cancel = nullptr;
    ColorButton* m_login = nullptr;
};

}  // namespace kesto
