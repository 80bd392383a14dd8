// Standard folders. Downloads counts as available only when it exists and is writable.
// temporary() is private to this user and program (SQLite's spill files), never the temporary
// folder that every user shares.
#pragma once

#include <QString>
#include <optional>

namespace kesto {

class Directories {
public:
    virtual ~Directories() = default;
    virtual QString documents() const = 0;
    virtual QString temporary() const = 0;
    virtual std::optional<QString> downloads() const = 0;
};

}  // namespace kesto
