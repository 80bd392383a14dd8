/*
 * Searches in two full passes, so a code match late in the list still beats an earlier type match.
 */
#include "features/general_ledger/data/account_roles.h"

namespace kesto {

std::optional<Account> accountByRole(const QList<Account>& accounts, const QString& code, const QString& type) {
    for (const Account& a : accounts)
        if (a.code() == code) return a;
    for (const Account& a : accounts)
        if (a.type() == type) return a;
    return std::nullopt;
}

}  // namespace kesto
