// The ledger account a new bill line starts on. Stock bought is an asset until it is sold, and
// anything else bought is spent: a line for a product that keeps stock starts on the stock
// account ("1400", else the first asset account named for inventory or stock), any other line
// on the first expense account. Never on cash: a bill bought on credit must not raise cash.
#pragma once

#include "core/database/app_database.h"

#include <QList>
#include <optional>

namespace kesto {

// `accounts` are the choices in code order; the answer is one of them, or none when the chart
// has neither kind.
std::optional<Account> defaultBillLineAccount(const QList<Account>& accounts, const std::optional<Product>& product);

}  // namespace kesto
