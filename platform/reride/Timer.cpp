/*
 * Measures elapsed milliseconds as the difference of two monotonic readings, so setting the
 * system's wall clock does not disturb them.
 */
#include "Timer.h"

#include <ctime>

namespace reride {

int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void Timer::Reset()
{
    startNs_ = MonotonicNanoseconds();
}

uint32_t Timer::GetTicks() const
{
    return static_cast<uint32_t>((MonotonicNanoseconds() - startNs_) / 1000000);
}

} // namespace reride
