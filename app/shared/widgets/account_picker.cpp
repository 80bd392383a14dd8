/*
 * Fills a combo box with accounts and maps the choice back to its record. load() fetches the rows
 * and hands them to setAccounts(), which filters, sorts and rebuilds the items. Items carry the
 * account's id as data, and account() finds the record in m_accounts by it.
 */
#include "shared/widgets/account_picker.h"

#include "features/auth/data/current_company.h"
#include "core/utils/app_exception.h"
#include "features/general_ledger/data/general_ledger_providers.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QPointer>
#include <algorithm>

namespace kesto {

AccountPicker::AccountPicker(const QString& label, QStringList types, QWidget* parent)
    : ComboField(label, parent), m_types(std::move(types)) {
    setObjectName(QStringLiteral("accountPicker"));
}

QString AccountPicker::accountText(const Account& account) { return account.code() + QStringLiteral(" - ") + account.name(); }

void AccountPicker::setAccounts(QList<Account> accounts) {
    const QString selected = accountId();
    m_accounts.clear();
    for (const Account& a : accounts)
        if (m_types.isEmpty() || m_types.contains(a.type())) m_accounts.append(a);
    // Codes compare as text, so "1000" comes before "200"; equal codes keep their incoming order.
    std::stable_sort(m_accounts.begin(), m_accounts.end(), [](const Account& a, const Account& b) { return a.code() < b.code(); });
    // Keeps the combo box silent while it is refilled, so a restored selection does not look like
    // a choice.
    const QSignalBlocker quiet(comboBox());
    clear();
    for (const Account& a : m_accounts) addItem(accountText(a), a.id());
    // Drops any item selected by the filling; if the earlier account was filtered out, nothing is
    // selected.
    setCurrentIndex(-1);
    if (!selected.isEmpty()) setAccountId(selected);
}

QCoro::Task<> AccountPicker::load(CellContainer& cells) {
    QPointer<AccountPicker> self(this);
    try {
        const Company company = co_await currentCompanyFuture(cells);
        const QList<Account> rows = co_await cells.read(accountsRepositoryProvider)->getAll(company.id());
        // The picker may have been deleted during either wait.
        if (!self) co_return;
        setAccounts(rows);
        emit loaded();
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (self) setError(text);
    }
}

QString AccountPicker::accountId() const { return currentData().toString(); }

bool AccountPicker::setAccountId(const QString& id) { return setCurrentData(id); }

std::optional<Account> AccountPicker::account() const {
    const QString id = accountId();
    for (const Account& a : m_accounts)
        if (a.id() == id) return a;
    return std::nullopt;
}

}  // namespace kesto
