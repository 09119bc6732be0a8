#include "FramePacer.h"

#include <cerrno>
#include <ctime>

#include <SDL.h>

#include "Timer.h"

namespace reride {

namespace {

void SleepUntilMonotonic(int64_t deadline)
{
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / 1000000000);
    until.tv_nsec = static_cast<long>(deadline % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

FramePacer::FramePacer() : FramePacer(MonotonicNanoseconds, SleepUntilMonotonic) {}

FramePacer::FramePacer(Clock clock, SleepUntil sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void FramePacer::SetRate(int framesPerSecond)
{
    rate_ = framesPerSecond > 0 ? framesPerSecond : 0;
    const int64_t interval = rate_ > 0 ? 1000000000 / rate_ : 0;
    // The current frame's slot began at the last deadline, whatever its
    // length: a new rate lengthens or shortens it from there. Only a limit
    // that was not kept before has no slot to go on from.
    if (interval_ == 0 || interval == 0)
        started_ = false;
    interval_ = interval;
}

void FramePacer::Wait()
{
    if (interval_ == 0)
        return;
    const int64_t now = clock_();
    if (!started_) {
        started_ = true;
        next_ = now + interval_;
    } else {
        next_ += interval_;
    }
    if (next_ > now) {
        sleep_(next_);
        return;
    }
    // Late by a frame or more: this frame's slot starts now.
    if (now - next_ >= interval_)
        next_ = now;
}

int FramePacer::DisplayRate(SDL_Window* window)
{
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return kDefaultRate;
}

int FramePacer::RateForSetting(int maxFps, SDL_Window* window)
{
    return maxFps < 0 ? DisplayRate(window) : maxFps;
}

} // namespace reride
