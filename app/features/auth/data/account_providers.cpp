/*
 * Keeps the in-memory state of the saved businesses and the active one in step with
 * AccountService. Each notifier starts a load in its constructor; later changes go through the
 * service first and then publish the new active id and a freshly read list. A notifier can be
 * destroyed during a co_await, so the tasks hold their own copy of the service pointer and test
 * `alive` before they touch members again.
 */
#include "features/auth/data/account_providers.h"

#include "core/utils/task_future.h"

#include <QPointer>

namespace kesto {

bool operator==(const SavedAccountsState& a, const SavedAccountsState& b) {
    // The flag counts too: a finished load that found no accounts differs from the initial empty
    // state.
    if (a.loaded != b.loaded || a.accounts.size() != b.accounts.size()) return false;
    for (qsizetype i = 0; i < a.accounts.size(); ++i)
        if (a.accounts.at(i).toJson() != b.accounts.at(i).toJson()) return false;
    return true;
}

ActiveCompanyIdNotifier::ActiveCompanyIdNotifier(std::shared_ptr<AccountService> service)
    : StateNotifier({}), m_service(std::move(service)) {
    // The task runs to its first suspension here and then continues on its own; nobody waits for
    // it.
    init();
}

QCoro::Task<> ActiveCompanyIdNotifier::init() {
    QPointer<QObject> alive = lifetime();
    const auto service = m_service;
    const std::optional<QString> id = co_await service->getActiveAccountId();
    // Someone may have set the id meanwhile; what they set is newer than what was read.
    if (alive && !state().loaded) setActiveId(id);
}

SavedAccountsNotifier::SavedAccountsNotifier(std::shared_ptr<AccountService> service, CellRef ref)
    : StateNotifier({}), m_service(std::move(service)), m_ref(std::move(ref)) {
    refreshTask();
}

QCoro::Task<> SavedAccountsNotifier::refreshTask() {
    QPointer<QObject> alive = lifetime();
    const auto service = m_service;
    QList<AccountProfile> accounts = co_await service->getSavedAccounts();
    if (alive) setState({std::move(accounts), true});
}

QCoro::Task<bool> SavedAccountsNotifier::addTask(AccountProfile profile) {
    QPointer<QObject> alive = lifetime();
    const auto service = m_service;
    const bool added = co_await service->addAccount(profile);
    // The service call has finished by now, so its result is returned even when the notifier is
    // gone.
    if (!alive) co_return added;
    co_await refreshTask();
    // Set after the refresh, so that whoever reacts to the new id can find its business in the
    // list.
    if (alive) m_ref.notifier(activeCompanyIdProvider).setActiveId(profile.companyId);
    co_return added;
}

QCoro::Task<> SavedAccountsNotifier::switchTask(QString companyId) {
    QPointer<QObject> alive = lifetime();
    const auto service = m_service;
    co_await service->setActiveAccount(companyId);
    if (!alive) co_return;
    m_ref.notifier(activeCompanyIdProvider).setActiveId(companyId);
    auto& session = m_ref.notifier(accountSessionIdProvider);
    // Raised after the active id is set, so that screens starting afresh read the new business.
    session.setState(session.state() + 1);
    co_await refreshTask();
}

QCoro::Task<> SavedAccountsNotifier::removeTask(QString companyId) {
    QPointer<QObject> alive = lifetime();
    const auto service = m_service;
    co_await service->removeAccount(companyId);
    if (!alive) co_return;
    // Removing the active business makes the service choose another or clear the id, so the
    // outcome is read back, not assumed.
    const std::optional<QString> active = co_await service->getActiveAccountId();
    if (!alive) co_return;
    m_ref.notifier(activeCompanyIdProvider).setActiveId(active);
    co_await refreshTask();
}

QFuture<void> SavedAccountsNotifier::refresh() { return toFuture(refreshTask()); }

QFuture<bool> SavedAccountsNotifier::addAccount(const AccountProfile& profile) { return toFuture(addTask(profile)); }

QFuture<void> SavedAccountsNotifier::switchToAccount(const QString& companyId) {
    return toFuture(switchTask(companyId));
}

QFuture<void> SavedAccountsNotifier::removeAccount(const QString& companyId) {
    return toFuture(removeTask(companyId));
}

}  // namespace kesto
