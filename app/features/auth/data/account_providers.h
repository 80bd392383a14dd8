// The cells of the saved businesses, the active business and the app PIN.
//
// Both notifiers start empty and load from the secure store; their states say whether that
// first load has finished, so that a reader can tell "not loaded yet" from "nothing stored"
// (the current-company cell must not mistake the first for the second and overwrite a choice).
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "features/auth/data/account_service.h"
#include "features/auth/data/pin_lock_service.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <memory>
#include <optional>

namespace kesto {

struct SavedAccountsState {
    QList<AccountProfile> accounts;  // most recently used first
    bool loaded = false;
    // Every field counts here: a renamed business must reach the switcher.
    friend bool operator==(const SavedAccountsState& a, const SavedAccountsState& b);
};

struct ActiveCompanyIdState {
    std::optional<QString> id;  // nullopt: no business is active
    bool loaded = false;
    friend bool operator==(const ActiveCompanyIdState&, const ActiveCompanyIdState&) = default;
};

class ActiveCompanyIdNotifier : public StateNotifier<ActiveCompanyIdState> {
public:
    explicit ActiveCompanyIdNotifier(std::shared_ptr<AccountService> service);
    // For callers that wrote the key themselves (login, start-up, the current-company cell).
    void setActiveId(std::optional<QString> id) { setState({std::move(id), true}); }
    const std::optional<QString>& activeId() const { return state().id; }

private:
    QCoro::Task<> init();
    std::shared_ptr<AccountService> m_service;
};

class SavedAccountsNotifier : public StateNotifier<SavedAccountsState> {
public:
    SavedAccountsNotifier(std::shared_ptr<AccountService> service, CellRef ref);

    QFuture<void> refresh();
    // Fails with "Account limit reached (3/3)." for a fourth distinct business.
    QFuture<bool> addAccount(const AccountProfile& profile);
    QFuture<void> switchToAccount(const QString& companyId);
    QFuture<void> removeAccount(const QString& companyId);
    const QList<AccountProfile>& accounts() const { return state().accounts; }

private:
    QCoro::Task<> refreshTask();
    QCoro::Task<bool> addTask(AccountProfile profile);
    QCoro::Task<> switchTask(QString companyId);
    QCoro::Task<> removeTask(QString companyId);

    std::shared_ptr<AccountService> m_service;
    CellRef m_ref;
};

inline const Cell<std::shared_ptr<AccountService>> accountServiceProvider{
    "accountServiceProvider",
    [](CellRef ref) { return std::make_shared<AccountService>(*ref.watch(secureStorageProvider)); }};

inline const NotifierCell<ActiveCompanyIdNotifier> activeCompanyIdProvider{
    "activeCompanyIdProvider",
    [](CellRef ref) { return std::make_unique<ActiveCompanyIdNotifier>(ref.watch(accountServiceProvider)); }};

inline const NotifierCell<SavedAccountsNotifier> savedAccountsProvider{
    "savedAccountsProvider",
    [](CellRef ref) { return std::make_unique<SavedAccountsNotifier>(ref.watch(accountServiceProvider), ref); }};

// Bumped by every switch of business, so that per-business screens start afresh.
inline const StateCell<int> accountSessionIdProvider{"accountSessionIdProvider", [](CellRef) { return 0; }};

// The stored "app_pin" text as it is (a verifier), or nullopt with the lock off. Read once per
// creation; whoever changes the PIN invalidates it.
inline const FutureCell<std::optional<QString>> appPinProvider{
    "appPinProvider", [](CellRef ref) { return ref.watch(secureStorageProvider)->read(PinLockService::pinKey); }};

inline const Cell<std::shared_ptr<PinLockService>> pinLockServiceProvider{
    "pinLockServiceProvider",
    [](CellRef ref) { return std::make_shared<PinLockService>(*ref.watch(secureStorageProvider)); }};

}  // namespace kesto
