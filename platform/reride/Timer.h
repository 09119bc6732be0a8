// Millisecond clock on the monotonic system counter.
#pragma once

#include <cstdint>

namespace reride {

class Timer {
public:
    Timer() { Reset(); }
    // Makes now the zero of GetTicks.
    void Reset();
    // Milliseconds since the last Reset.
    uint32_t GetTicks() const;

private:
    int64_t startNs_ = 0;
};

// Nanoseconds of the monotonic clock; shared by the timers of the system.
int64_t MonotonicNanoseconds();

} // namespace reride
