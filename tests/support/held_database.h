// Holds the database thread with a job of the test until release() (or the end of the scope), so
// a save pressed meanwhile cannot end before the test's next step: the press after it is one made
// while the save runs, however fast the machine.
#pragma once

#include "core/database/app_database.h"

#include <QFuture>
#include <future>

namespace kesto::testing {

class HeldDatabase {
public:
    explicit HeldDatabase(AppDatabase& db) {
        std::shared_future<void> opened = m_gate.get_future().share();
        m_held = db.run([opened](Connection&) { opened.wait(); });
    }
    ~HeldDatabase() { release(); }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    // Lets the database go on, once the holding job has ended.
    void release() {
        if (m_released) return;
        m_released = true;
        m_gate.set_value();
        m_held.waitForFinished();
    }

private:
    std::promise<void> m_gate;
    QFuture<void> m_held;
    bool m_released = false;
};

}  // namespace kesto::testing
