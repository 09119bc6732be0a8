/*
 * Derives the frame clock from the monotonic counter. Reset notes a start count and a base time,
 * Update recomputes the ticks from both, and the free functions read them through g_timer.
 */
#include "Timer.h"

#include <cmath>

#include "Globals.h"
#include "reride/Timer.h"

CTimer::CTimer() = default;

int64_t CTimer::ReadCounter()
{
    int64_t count = reride::MonotonicNanoseconds();
    while (count == 0)
        count = reride::MonotonicNanoseconds();
    return count;
}

int64_t CTimer::FromSeconds(double seconds)
{
    return static_cast<int64_t>(std::llround(seconds * kTicksPerSecond));
}

void CTimer::Reset(float baseTime)
{
    baseTicks_ = FromSeconds(baseTime);
    // Ticks are valid without an Update: Reset(2.5f) makes Ticks() 2500000000 at once.
    ticks_ = baseTicks_;
    startCount_ = ReadCounter();
}

void CTimer::Update()
{
    // The monotonic counter already counts nanoseconds.
    ticks_ = ReadCounter() - startCount_ + baseTicks_;
}

int64_t FrameTicks()
{
    return g_timer ? g_timer->Ticks() : 0;
}

float FrameSecondsSince(int64_t origin)
{
    return CTimer::ToSeconds(FrameTicks() - origin);
}

double FrameSeconds()
{
    return g_timer ? g_timer->Seconds() : 0.0;
}
