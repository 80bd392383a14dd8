// Accounts found by the role they play in a posting: the account with the role's fixed code
// first, else the first account of the role's type, in the order of the list given (a screen's
// list from AccountsRepository::getAll is in code order).
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <optional>

namespace kesto {

std::optional<Account> accountByRole(const QList<Account>& accounts, const QString& code, const QString& type);

}  // namespace kesto
