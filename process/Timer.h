// The frame clock, sampled once per main-loop turn so that everything drawn
// in one frame sees the same time.
//
// It counts 64-bit nanosecond ticks, which stay exact however long the
// program runs. Seconds as a float are only ever handed out as the distance
// from a recent origin (a tick reading the caller kept), never as the time
// since the start: a float holding a day's seconds resolves no finer than
// 8 ms, and animations timed from it would step. Animations that need an
// absolute phase reduce it in double first (FrameSeconds).
#pragma once

#include <cstdint>

class CTimer {
public:
    static constexpr int64_t kTicksPerSecond = 1000000000;

    CTimer();

    void Reset(float baseTime);
    void Update();

    // Ticks since the reset (the base time included), as of the last Update.
    int64_t Ticks() const { return ticks_; }
    // The same in seconds, in double.
    double Seconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    // Seconds from origin (an earlier Ticks reading) to the last Update.
    float SecondsSince(int64_t origin) const { return ToSeconds(ticks_ - origin); }

    // Stands the clock at seconds until the next Reset or Update (tests and
    // benchmarks drive time with it).
    void Set(double seconds) { ticks_ = FromSeconds(seconds); }

    static int64_t FromSeconds(double seconds);
    static float ToSeconds(int64_t ticks) { return static_cast<float>(static_cast<double>(ticks) / kTicksPerSecond); }

private:
    static int64_t ReadCounter();

    int64_t baseTicks_ = 0;
    int64_t startCount_ = 0;
    int64_t ticks_ = 0;
};

// The frame being drawn, on the process's timer (0 before there is one).
int64_t FrameTicks();
// Seconds from origin (an earlier FrameTicks reading) to the frame being drawn.
float FrameSecondsSince(int64_t origin);
// Seconds since the start in double, for animations with an absolute phase:
// reduce it to the animation's period before narrowing to float.
double FrameSeconds();
