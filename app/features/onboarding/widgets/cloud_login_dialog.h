// Brings a business down from the sync server onto this device: log in, force a full sync,
// make the server's business the active one. Failures stay in the dialog for another try.
#pragma once

#include "core/services/cloud_sync_service.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <optional>

namespace kesto {

class CellContainer;
class ColorButton;
class LoadingSpinner;
class TextInputField;
class TextLabel;

class CloudLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit CloudLoginDialog(CellContainer& cells, QWidget* parent = nullptr);

    TextInputField* emailField() const { return m_email; }
    TextInputField* passwordField() const { return m_password; }
    ColorButton* loginButton() const { return m_login; }
    QString statusText() const;
    QString errorText() const { return m_error.value_or(QString()); }
    bool isBusy() const { return m_busy; }

    void submit();

signals:
    // After a good login, with the result of the sync that followed (whatever it was).
    void restored(const SyncResult& sync);

private:
    QCoro::Task<> loginTask();
    void refresh();

    CellContainer& m_cells;
    bool m_busy = false;
    std::optional<QString> m_error;
    QString m_status = QStringLiteral("Sign in to restore & sync your business");

    TextLabel* m_statusLabel = nullptr;
    QWidget* m_errorBox = nullptr;
    TextLabel* m_errorLabel = nullptr;
    TextInputField* m_email = nullptr;
    TextInputField* m_password = nullptr;
    LoadingSpinner* m_spinner = nullptr;
    ColorButton* m_cancel = nullptr;
    ColorButton* m_login = nullptr;
};

}  // namespace kesto
