// Cloud sync of the current business: pair it with an e-mail address and a desktop password,
// see the credentials a PC logs in with, sync on request, or sign this device out. The page
// stores nothing itself; the sign-in state is the sync client's. The stored password is
// masked until the user asks to see it, and only the copy button puts it on the clipboard.
#pragma once

#include "core/state/cell.h"

#include <QVariantMap>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kesto {

class ColorButton;
class Company;
class ScreenHeader;
class StateStack;
class IconCard;
class IconTile;
class TextLabel;

class CloudSyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit CloudSyncScreen(CellContainer& cells, QWidget* parent = nullptr);

    StateStack* body() const { return m_body; }
    bool isBusy() const { return m_busy; }
    bool isMasked() const { return m_masked; }
    bool isSignedIn() const { return m_signedIn; }
    QLineEdit* emailField() const { return m_emailField; }
    QLineEdit* passwordField() const { return m_passwordField; }
    ColorButton* mainButton() const { return m_main; }
    QWidget* disconnectButton() const { return m_disconnect; }
    QWidget* reloadButton() const { return m_reload; }
    QToolButton* eyeButton() const { return m_eye; }
    QToolButton* copyEmailButton() const { return m_copyEmail; }
    QToolButton* copyPasswordButton() const { return m_copyPassword; }
    QString bannerText() const;
    QString lastSyncText() const;
    // What the signed-in password box shows.
    QString shownPassword() const;

    // "Last Cloud Sync:" value for a stored time (absent: never synced).
    static QString lastSyncLabel(const std::optional<QString>& stored, bool signedIn);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void companyChanged();
    void statusChanged();
    void render();
    void mainPressed();
    void handleMobileConnect(const Company& company, const QString& password);
    void handleSyncNow();
    void handleDisconnect();
    void setBusy(bool busy, const QString& progress = {});
    void finish(QFuture<struct SyncResult> future);
    void invalidateAll();
    bool showing() const;
    void goBack();
    QString storedPassword() const;

    CellContainer& m_cells;
    ScreenHeader* m_header;
    StateStack* m_body;
    QWidget* m_noCompany;
    QWidget* m_reload;
    QWidget* m_mainView;
    IconTile* m_bannerIcon;
    TextLabel* m_bannerTitle;
    TextLabel* m_bannerUrl;
    QWidget* m_banner;
    IconCard* m_credentials;
    QLineEdit* m_emailField;
    QWidget* m_emailBox;
    QWidget* m_emailEdit;
    QWidget* m_passwordEdit;
    TextLabel* m_emailShown;
    QLineEdit* m_passwordField;
    QWidget* m_passwordBox;
    TextLabel* m_passwordShown;
    QToolButton* m_eye;
    QToolButton* m_fieldEye;
    QToolButton* m_copyEmail;
    QToolButton* m_copyPassword;
    TextLabel* m_lastSync;
    ColorButton* m_main;
    QWidget* m_disconnect;
    CellSubscription m_statusSubscription;
    QVariantMap m_status;
    bool m_busy = false;
    bool m_masked = true;
    bool m_signedIn = false;
    QString m_progress;
};

}  // namespace kesto
