// The failure of a read that must find exactly one row.
#pragma once

#include "core/database/connection.h"

namespace kesto {

class NoElementError : public DatabaseError {
public:
    NoElementError() : DatabaseError(QStringLiteral("Bad state: No element")) {}
    explicit NoElementError(const QString& text) : DatabaseError(text) {}
};

// The one row the select finds; NoElementError when there is none or more than one.
template <typename Q>
auto singleRow(const Q& select, Connection& c) {
    Q two = select;
    two.limit(2);
    const auto rows = two.get(c);
    if (rows.isEmpty()) throw NoElementError();
    if (rows.size() > 1) throw NoElementError(QStringLiteral("Bad state: Too many elements"));
    return rows.first();
}

}  // namespace kesto
