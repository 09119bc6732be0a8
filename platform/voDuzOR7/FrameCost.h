// What drawing a frame costs, for the controller that chooses the size the
// frame is drawn at.
//
// On a graphics card with timer queries the cost is the GPU's time between
// the frame's first draw and its presentation, read a few frames late so
// that asking never stalls; the swap is left out, as with vertical sync it
// waits for the display. A software renderer (or a driver without timer
// queries) is measured by the wall clock from the first draw until the swap
// has returned: its drawing runs on the CPU, and copying the finished
// picture to the screen is a large part of its frame, whatever the size
// drawn.
#pragma once

#include <chrono>

#include "GlApi.h"

namespace vodu {

class FrameCost {
public:
    // With the context current.
    void Init(bool software);
    void Destroy();

    // The frame drawn at scale begins (does nothing while one is open).
    void Begin(double scale);
    // The open frame's drawing is done (before the swap) ...
    void End();
    // ... and its swap has returned.
    void Swapped();
    // Hands each measurement finished since the last call to report(scale,
    // seconds), oldest first.
    template <typename Report>
    void Collect(Report report)
    {
        double scale = 0;
        double seconds = 0;
        while (Next(scale, seconds))
            report(scale, seconds);
    }

private:
    bool Next(double& scale, double& seconds);
    void Close();

    static constexpr int kSlots = 4;
    struct Slot {
        GLuint query = 0;
        double scale = 0;
        double cpuSeconds = -1; // finished by the CPU clock, or -1
        bool pending = false;
    };
    Slot slots_[kSlots];
    int write_ = 0; // the slot the next frame uses
    int read_ = 0;  // the oldest pending slot
    bool open_ = false;
    bool timerQueries_ = false;
    std::chrono::steady_clock::time_point cpuStart_;
};

} // namespace vodu
