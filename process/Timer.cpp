#include "Timer.h"

#include "Globals.h"
#include "reride/Timer.h"

CTimer::CTimer()
    : frequency_(1000000000) // the monotonic clock counts nanoseconds
{
    countsPerSecond_ = static_cast<float>(frequency_);
}

int64_t CTimer::ReadCounter()
{
    int64_t count = reride::MonotonicNanoseconds();
    while (count == 0)
        count = reride::MonotonicNanoseconds();
    return count;
}

void CTimer::Reset(float baseTime)
{
    baseTime_ = baseTime;
    currentTime = baseTime;
    startCount_ = ReadCounter();
}

void CTimer::Update()
{
    lastCount_ = ReadCounter();
    const long double elapsed = static_cast<long double>(lastCount_ - startCount_) / countsPerSecond_;
    currentTime = static_cast<float>(elapsed + baseTime_);
}

float FrameTime()
{
    return g_timer ? g_timer->currentTime : 0.0f;
}
