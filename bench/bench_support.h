// Pieces the benchmark programs share: a documents folder of their own and a stop on any
// SQLite error (a benchmark that goes on after a failed statement measures nothing).
#pragma once

#include "core/platform/directories.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kesto::bench {

class BenchDirectories : public Directories {
public:
    explicit BenchDirectories(QString root) : m_root(std::move(root)) {}
    QString documents() const override { return m_root; }
    QString temporary() const override { return m_root; }
    std::optional<QString> downloads() const override { return std::nullopt; }

private:
    QString m_root;
};

inline void check(int rc, sqlite3* db, int expected = SQLITE_OK) {
    if (rc != expected) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

}  // namespace kesto::bench
