// Every key this program writes into the secure store, named here and nowhere else. The
// keychain cannot be listed, so erasing the device removes exactly these: a key written under
// any other name would outlive "erase all data". The services keep aliases of their own keys.
#pragma once

#include <QString>
#include <QStringList>

namespace kesto::secretKeys {

// The app lock: the PIN's verifier, the count of wrong PINs in a row and the end of the wait.
inline const QString pin = QStringLiteral("app_pin");
inline const QString pinFailedAttempts = QStringLiteral("app_pin_failed_attempts");
inline const QString pinLockedUntil = QStringLiteral("app_pin_locked_until");

// The saved businesses, the active one, and the copy of a saved list that could not be read.
inline const QString savedAccounts = QStringLiteral("kesto_saved_accounts");
inline const QString activeAccountId = QStringLiteral("kesto_active_account_id");
inline const QString unreadableAccounts = QStringLiteral("kesto_saved_accounts_unreadable");

// The sync session and this device.
inline const QString accessToken = QStringLiteral("kesto_cloud_access_token");
inline const QString refreshToken = QStringLiteral("kesto_cloud_refresh_token");
inline const QString userEmail = QStringLiteral("kesto_cloud_user_email");
inline const QString desktopPassword = QStringLiteral("kesto_desktop_sync_pass");
inline const QString companyId = QStringLiteral("kesto_cloud_company_id");
inline const QString lastSyncAt = QStringLiteral("kesto_cloud_last_sync_at");
inline const QString customBaseUrl = QStringLiteral("kesto_cloud_custom_base_url");
inline const QString deviceId = QStringLiteral("kesto_device_id");

// All of them; the PIN and the session first, so an erase cut short leaves the least behind.
inline QStringList all() {
    return {pin,          pinFailedAttempts, pinLockedUntil, accessToken, refreshToken,       desktopPassword,
            userEmail,    companyId,         lastSyncAt,     deviceId,    customBaseUrl,      savedAccounts,
            unreadableAccounts, activeAccountId};
}

}  // namespace kesto::secretKeys
