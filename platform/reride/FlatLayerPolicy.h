// Whether the flat layer of a frame (the panel, pictures and texts over the
// 3D) is drawn at the screen's own resolution. It is, as long as the frame
// keeps within its budget with the 3D drawn as small as the resolution
// controller allows. On a renderer too slow even for that (a software
// renderer on a large screen), the flat layer is drawn with the 3D, at its
// size, so that the frame rate holds; the full resolution is tried again
// after a hold-off that doubles each time it fails, so a steady load
// settles. Pure bookkeeping, fed the same frame costs as the controller.
#pragma once

#include <cstdint>

namespace reride {

class FlatLayerPolicy {
public:
    // A budget that is not a finite time above 0 is ignored.
    void SetBudget(double budgetSeconds);
    // The full resolution again at once, the hold-off from its start (a new
    // screen size, a new setting).
    void Reset();

    // A frame drawn under the policy's current answer cost costSeconds, the
    // 3D drawn at its smallest (atFloor) or not. Reports may arrive a few
    // frames late: the first kLateFrames after a change are not counted.
    void Report(bool atFloor, double costSeconds);

    // Draw the flat layer at the screen's own resolution.
    bool FullResolution() const { return full_; }

    static constexpr int kLateFrames = 4;
    // The full resolution is given up when, within a block of frames, most
    // were over the budget with the 3D at its floor.
    static constexpr int kJudgedFrames = 60;
    static constexpr int kOverToGiveUp = 45;
    // Frames drawn with the 3D before the full resolution is tried again,
    // doubled after each failed try up to the longest.
    static constexpr int kFirstHoldOff = 10 * 60;
    static constexpr int kLongestHoldOff = 320 * 60;

private:
    void Switch(bool full);

    double budget_ = 1.0 / 60;
    bool full_ = true;
    int ignore_ = 0;  // late reports still to pass over
    int judged_ = 0;  // reports counted since the full resolution began
    int over_ = 0;    // of those, at the floor and over the budget
    int waited_ = 0;  // reports since the flat layer went with the 3D
    int holdOff_ = kFirstHoldOff;
    bool retrying_ = false; // the full resolution is on trial after a hold-off
};

} // namespace reride
