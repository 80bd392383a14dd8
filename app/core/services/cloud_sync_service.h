// The one way the program talks to the sync server: the cloud session (kept in the secure
// store), login, registration, pairing with the phone edition, logout and the full sync.
//
// Network, server and database failures come back as a failed SyncResult with a message for
// the user; only a failure of the secure store itself is raised (the getters, logout, storing
// the pairing password and reading the token at the start of a sync). Passwords, tokens and
// server answers never reach a log line.
//
// Syncs of one service never overlap: a second syncNow starts once the running one ended. A
// sync asks the server first (a HEAD request) and reads the books only once it answered; the
// push is read on the read-only connection beside the screens' work, into a temporary file that
// is sent as it is read.
#pragma once

#include "core/platform/secret_keys.h"
#include "core/platform/secure_store.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

namespace kesto {

class AppDatabase;
class Company;
class NotificationService;

struct SyncResult {
    bool success = false;
    QString message;

    static SyncResult ok(QString message) { return {true, std::move(message)}; }
    static SyncResult failure(QString message) { return {false, std::move(message)}; }
    friend bool operator==(const SyncResult&, const SyncResult&) = default;
};

struct RegisterRequest {
    QString baseCurrency;
    QString businessName;
    QString businessType;
    QString country;
    QString email;
    QString ownerName;
    QString password;
};

class CloudSyncService {
public:
    static inline const QString accessTokenKey = secretKeys::accessToken;
    static inline const QString refreshTokenKey = secretKeys::refreshToken;
    static inline const QString userEmailKey = secretKeys::userEmail;
    static inline const QString desktopPasswordKey = secretKeys::desktopPassword;
    static inline const QString companyIdKey = secretKeys::companyId;
    static inline const QString lastSyncAtKey = secretKeys::lastSyncAt;
    static inline const QString customBaseUrlKey = secretKeys::customBaseUrl;
    static inline const QString deviceIdKey = secretKeys::deviceId;
    static inline const QString deviceName = QStringLiteral("macOS Computer");

    CloudSyncService(std::shared_ptr<AppDatabase> database, SecureStore& store, NotificationService* notifications);
    ~CloudSyncService();

    QFuture<std::optional<QString>> getAccessToken() const;
    QFuture<bool> isLoggedIn() const;
    QFuture<std::optional<QString>> getEmail() const;
    QFuture<std::optional<QString>> getDesktopPassword() const;
    QFuture<std::optional<QString>> getLastSyncTime() const;
    QFuture<std::optional<QString>> getCompanyId() const;
    QFuture<QString> getBaseUrl() const;
    QFuture<QString> getOrCreateDeviceId() const;

    QFuture<SyncResult> login(const QString& email, const QString& password);
    QFuture<SyncResult> registerAccount(const RegisterRequest& request);
    // Login, else registration with the business's details, then a sync. The business is the
    // one being paired: the server's business takes it over.
    QFuture<SyncResult> connectProMobile(const Company& company, const QString& email, const QString& password);
    QFuture<void> logout();
    QFuture<SyncResult> syncNow(bool forceFullSync = false);
    // Ends the service's work before the data is erased, without waiting for the network: the
    // requests in flight are aborted (their sync or login fails with "The request was stopped."),
    // no later sync or request starts, and the future resolves once nothing of this service
    // writes any more (a pull already being written, a few moments at most, ends first).
    QFuture<void> stop();

    // The default server's base address (from the deployment settings).
    static QString defaultBaseUrl();

    // Shared with the running steps, which outlive a discarded service.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace kesto
