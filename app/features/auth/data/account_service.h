// The device's register of saved businesses and of the active one, kept in the secure store
// as a JSON list and a plain id. Every operation reads and rewrites the whole list.
#pragma once

#include "core/platform/secret_keys.h"
#include "core/platform/secure_store.h"
#include "core/services/account_profile.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <optional>

namespace kesto {

class Company;

// What registering the current business needs of its company row.
struct AccountCompany {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<QString> logoPath;
    std::optional<QString> businessType;
};

class AccountService {
public:
    static inline const QString savedAccountsKey = secretKeys::savedAccounts;
    static inline const QString activeAccountIdKey = secretKeys::activeAccountId;
    // An unreadable list is kept aside under this key (a JSON list of such texts, the newest
    // last), and a fresh one starts.
    static inline const QString unreadableAccountsKey = secretKeys::unreadableAccounts;
    static constexpr int accountLimit = 3;

    explicit AccountService(SecureStore& store) : m_store(&store) {}

    // Most recently used first; an unreadable list reads as empty (and is logged). The first
    // change after that moves the unreadable text aside and starts a fresh list.
    QFuture<QList<AccountProfile>> getSavedAccounts() const;
    QFuture<std::optional<QString>> getActiveAccountId() const;
    QFuture<void> setActiveAccount(const QString& companyId) const;
    // Fails with "Account limit reached (3/3)." for a fourth distinct business.
    QFuture<bool> addAccount(const AccountProfile& profile) const;
    QFuture<void> removeAccount(const QString& companyId) const;
    QFuture<void> ensureCurrentAccountRegistered(const AccountCompany& company) const;
    QFuture<void> ensureCurrentAccountRegistered(const Company& company) const;

private:
    SecureStore* m_store;
};

}  // namespace kesto
