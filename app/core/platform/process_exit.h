#pragma once

namespace kesto {

// Ends the process (after a restore or an erase). Tests record the code instead.
class ProcessExit {
public:
    virtual ~ProcessExit() = default;
    virtual void exit(int code) = 0;
};

}  // namespace kesto
