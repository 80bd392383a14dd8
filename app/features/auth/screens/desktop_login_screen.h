// The way into the desktop edition: the e-mail and desktop sync password made on the phone
// sign in to the sync server, the whole business is pulled, registered as a saved account
// and made active, and the dashboard opens. Below the form, the businesses already on this
// computer each have an Open button, and a link makes a new one without the server. Every
// way out into the books passes the access gate (the PIN). A gradient panel on the left says
// what the program is; the form sits on the right.
#pragma once

#include "core/services/account_profile.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kesto {

class CellContainer;
class ColorButton;
class LinkButton;
class LoginForm;
class TextInputField;
class TextLabel;

class DesktopLoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit DesktopLoginScreen(CellContainer& cells, QWidget* parent = nullptr);

    TextInputField* emailField() const;
    TextInputField* passwordField() const;
    ColorButton* loginButton() const { return m_button; }
    // Opens the business form, to keep a business on this computer without the sync server.
    LinkButton* offlineLink() const { return m_offline; }
    bool isLoading() const;
    // The error shown in the red box, or empty.
    QString errorText() const;

    void handleLogin();
    void createOffline();
    // The saved businesses whose books are in the data file, most recently used first.
    QStringList savedBusinessIds() const { return m_savedIds; }
    // Makes the business active and goes to its dashboard, through the PIN when one is set.
    QCoro::Task<> openSaved(QString companyId);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<bool> passGate();
    QCoro::Task<> loadSaved();
    void showSaved(const QList<AccountProfile>& accounts);
    QCoro::Task<> enterBooks();
    void refresh();
    void restyle();

    CellContainer& m_cells;
    LoginForm* m_form = nullptr;
    ColorButton* m_button = nullptr;
    LinkButton* m_offline = nullptr;
    QWidget* m_savedBox = nullptr;
    QVBoxLayout* m_savedRows = nullptr;
    TextLabel* m_savedTitle = nullptr;
    QStringList m_savedIds;
    QList<ColorButton*> m_openButtons;
};

}  // namespace kesto
