// Keeps a frame loop at or below a frame rate. Called once per frame after
// the present, it sleeps until the frame's slot has passed, so that a driver
// whose present returns at once (software rendering, some compositors) does
// not draw frames nobody can see. It only ever adds waiting: the clocks the
// frame reads are untouched. It sleeps to an absolute deadline and never
// spins; a frame that ran late starts a new schedule instead of hurrying
// the next ones to catch up.
#pragma once

#include <cstdint>
#include <functional>

struct SDL_Window;

namespace reride {

class FramePacer {
public:
    // Nanoseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;
    // Returns no earlier than the clock reads the deadline.
    using SleepUntil = std::function<void(int64_t deadline)>;

    // The frame rate assumed when the display does not tell its own.
    static constexpr int kDefaultRate = 60;

    // On the monotonic clock, sleeping with clock_nanosleep.
    FramePacer();
    FramePacer(Clock clock, SleepUntil sleep);

    // Frames a second at most; 0 or less: no limit.
    void SetRate(int framesPerSecond);
    int GetRate() const { return rate_; }

    // Waits out the rest of the current frame's slot.
    void Wait();

    // The refresh rate of the display showing the window, or kDefaultRate
    // when it is unknown.
    static int DisplayRate(SDL_Window* window);
    // What a `maxfps` setting asks for: negative, the display's rate; 0, no
    // limit; otherwise that rate.
    static int RateForSetting(int maxFps, SDL_Window* window);

private:
    Clock clock_;
    SleepUntil sleep_;
    int rate_ = kDefaultRate;
    int64_t interval_ = 1000000000 / kDefaultRate;
    int64_t next_ = 0; // the end of the current frame's slot
    bool started_ = false;
};

} // namespace reride
