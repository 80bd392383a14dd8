#pragma once

#include <QDateTime>

#include <chrono>

namespace kesto {

// The wall clock, injectable so that dates and schedules are testable.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds from an arbitrary start that only ever count up, whatever happens to the
    // wall clock: for waits that setting the clock must not shorten.
    virtual qint64 monotonicMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace kesto
