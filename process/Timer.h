// The frame clock: seconds since the last reset, sampled once per main-loop
// turn so that everything drawn in one frame sees the same time.
#pragma once

#include <cstdint>

class CTimer {
public:
    CTimer();

    void Reset(float baseTime);
    void Update();

    // The time of the last Update, in seconds.
    float currentTime = 0.0f;

private:
    static int64_t ReadCounter();

    float baseTime_ = 0.0f;
    float countsPerSecond_ = 0.0f;
    int64_t startCount_ = 0;
    int64_t lastCount_ = 0;
    int64_t frequency_ = 0;
};

// The time of the frame being drawn: the process's timer's, or 0 before
// there is one.
float FrameTime();
