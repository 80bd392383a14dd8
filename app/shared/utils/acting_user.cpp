/*
 * Looks up one user; `database`, captured by reference, must outlive that lookup.
 */
#include "shared/utils/acting_user.h"

namespace kesto {

QFuture<std::optional<User>> actingUser(AppDatabase& database) {
    return database.run([&database](Connection& c) { return Select(database.users()).first(c); });
}

}  // namespace kesto
