/*
 * Judges frame costs to choose between two states: flat layer at full resolution, or drawn with
 * the 3D. Report does the counting and calls Switch on each change, which zeroes the counters and
 * passes over the next four reports.
 */
#include "FlatLayerPolicy.h"

#include <algorithm>
#include <cmath>

namespace reride {

void FlatLayerPolicy::SetBudget(double budgetSeconds)
{
    if (std::isfinite(budgetSeconds) && budgetSeconds > 0)
        budget_ = budgetSeconds;
}

void FlatLayerPolicy::Reset()
{
    holdOff_ = kFirstHoldOff;
    retrying_ = false;
    Switch(true);
}

void FlatLayerPolicy::Switch(bool full)
{
    full_ = full;
    ignore_ = kLateFrames;
    judged_ = over_ = waited_ = 0;
}

void FlatLayerPolicy::Report(bool atFloor, double costSeconds)
{
    if (!std::isfinite(costSeconds) || costSeconds < 0)
        return;
    if (ignore_ > 0) {
        --ignore_;
        return;
    }
    if (!full_) {
        if (++waited_ >= holdOff_) {
            retrying_ = true;
            Switch(true);
        }
        return;
    }
    ++judged_;
    over_ += atFloor && costSeconds > budget_;
    if (over_ >= kOverToGiveUp) {
        // Only a failed retry doubles the wait: 600 reports after the first failure, then 1200, up
        // to 19200.
        if (retrying_)
            holdOff_ = std::min(holdOff_ * 2, kLongestHoldOff);
        Switch(false);
        return;
    }
    // A block of frames that mostly held the budget: the full resolution
    // stands, and a later failure waits the shortest hold-off again.
    if (judged_ >= kJudgedFrames) {
        // With 16 to 44 of 60 over, full resolution stays but the trial and its hold-off stand.
        if (over_ <= kJudgedFrames / 4) {
            holdOff_ = kFirstHoldOff;
            retrying_ = false;
        }
        judged_ = over_ = 0;
    }
}

} // namespace reride
