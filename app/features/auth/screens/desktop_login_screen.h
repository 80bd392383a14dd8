// The way into the desktop edition: the e-mail and desktop sync password made on the phone
// sign in to the sync server, the whole business is pulled, registered as a saved account
// and made active, and the dashboard opens. A gradient panel on the left says what the
// program is; the form sits on the right.
#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;

namespace kesto {

class CellContainer;
class ColorButton;
class LinkButton;
class TextInputField;
class TextLabel;

class DesktopLoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit DesktopLoginScreen(CellContainer& cells, QWidget* parent = nullptr);

    TextInputField* emailField() const { return m_email; }
    TextInputField* passwordField() const { return m_password; }
    ColorButton* loginButton() const { return m_button; }
    // Opens the business form, to keep a business on this computer without the sync server.
    LinkButton* offlineLink() const { return m_offline; }
    bool isLoading() const { return m_loading; }
    // The error shown in the red box, or empty.
    QString errorText() const { return m_error.value_or(QString()); }

    void handleLogin();
    void createOffline();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> loginTask();
    void refresh();
    void restyle();

    CellContainer& m_cells;
    bool m_loading = false;
    std::optional<QString> m_status;
    std::optional<QString> m_error;

    TextInputField* m_email = nullptr;
    TextInputField* m_password = nullptr;
    ColorButton* m_button = nullptr;
    LinkButton* m_offline = nullptr;
    QWidget* m_errorBox = nullptr;
    TextLabel* m_errorLabel = nullptr;
    QList<TextLabel*> m_secondary;
    QList<QWidget*> m_accentTexts;
};

}  // namespace kesto
