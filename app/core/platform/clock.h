#pragma once

#include <QDateTime>

namespace kesto {

// The wall clock, injectable so that dates and schedules are testable.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

}  // namespace kesto
