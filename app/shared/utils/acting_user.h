// The user every posting is made by: the first row of users, whatever its company.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <optional>

namespace kesto {

QFuture<std::optional<User>> actingUser(AppDatabase& database);

}  // namespace kesto
