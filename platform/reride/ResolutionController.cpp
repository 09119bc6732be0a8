#include "ResolutionController.h"

#include <algorithm>
#include <cmath>

namespace reride {

namespace {

// Twelve steps for each halving of the width (2^(1/12), about 6 % linear).
// Each step then changes the pixel count, and so the cost that grows with
// them, by the same 12 % at every size: one step is as big a change near the
// floor as near full size, and a step up (12 %) fits in the dead band below
// with room for noise. Fine enough that the picture does not jump visibly,
// coarse enough that the target is rebuilt only for a real change in load
// (about 115 pixels of a 1920-wide screen per step).
constexpr double kStepRatio = 1.0594630943592953;
// A geometric step closer to the floor than a quarter step is left out, so
// the floor does not make a step too small to matter.
constexpr double kFloorMerge = 1.0145453349375237; // kStepRatio^(1/4)

// Raise only to a step estimated to cost under this share of the budget:
// after the raise the frame still has a quarter of its time to spare.
constexpr double kRaiseShare = 0.75;
// A drop aims under this share, so that the step it lands on is not over the
// budget again at the next bit of noise, and is above the raise share so it
// is not raised from at once.
constexpr double kDropShare = 0.9;
// Two scales whose pixel counts differ by less than this factor tell the
// fixed cost from the rest too poorly to be used (one step is 12 %).
constexpr double kFitSpread = 1.25;
// A failed step is tried again before its hold-off once its estimate has
// fallen this far below what was expected when it failed: the load changed.
constexpr double kLoadFell = 0.8;
// A raise whose step cost more than this times its estimate met a new load,
// not just a step that costs more than its pixels say.
constexpr double kSurge = 2.0;
// A raise that holds this many seconds' worth of frames counts as a success.
constexpr int kTrialSeconds = 8;
// The hold-off doubles at most this many times (2^10 s, about 17 minutes).
constexpr int kMaxDoublings = 10;
constexpr double kDefaultBudget = 1.0 / 60;

double SanitisedFloor(double floor) { return std::clamp(floor, ResolutionController::kMinFloor, 1.0); }

bool SameScale(double a, double b) { return std::fabs(a - b) <= 1e-9; }

// About a second's worth of frames, within reason for odd budgets.
int SecondOfFrames(double budget) { return static_cast<int>(std::lround(std::clamp(1.0 / budget, 8.0, 1000.0))); }

// One outlier among three is ignored; of two, the lower is taken, so that a
// single spike right after a change does not count.
double Robust(const double* v, int n)
{
    if (n == 1)
        return v[0];
    if (n == 2)
        return std::min(v[0], v[1]);
    return std::max(std::min(v[0], v[1]), std::min(std::max(v[0], v[1]), v[2]));
}

} // namespace

ResolutionController::ResolutionController(double floor, double budgetSeconds)
{
    floor_ = floor > 0 ? SanitisedFloor(floor) : 1.0; // false for NaN too
    budget_ = std::isfinite(budgetSeconds) && budgetSeconds > 0 ? budgetSeconds : kDefaultBudget;
    raiseFrames_ = SecondOfFrames(budget_);
    BuildSteps();
    index_ = steps_.size() - 1;
}

void ResolutionController::BuildSteps()
{
    steps_.assign(1, 1.0);
    for (double s = 1.0 / kStepRatio; s > floor_ * kFloorMerge; s /= kStepRatio)
        steps_.push_back(s);
    if (floor_ < 1.0)
        steps_.push_back(floor_);
    std::reverse(steps_.begin(), steps_.end());
    stepState_.assign(steps_.size(), StepState{});
}

size_t ResolutionController::StepAtOrBelow(double scale) const
{
    size_t i = steps_.size() - 1;
    while (i > 0 && steps_[i] > scale + 1e-9)
        --i;
    return i;
}

void ResolutionController::MoveTo(size_t index)
{
    index_ = index;
    windowCount_ = 0;
    calm_ = 0;
    raisedInto_ = kNone;
}

void ResolutionController::SetFloor(double floor)
{
    if (!(floor > 0))
        return;
    const double current = steps_[index_];
    floor_ = SanitisedFloor(floor);
    BuildSteps();
    const size_t index = StepAtOrBelow(current);
    if (SameScale(steps_[index], current)) {
        index_ = index; // the same size: what was measured there still holds
        calm_ = 0;
        raisedInto_ = kNone;
    } else {
        MoveTo(index);
    }
    if (fixed_ > 0)
        fixed_ = std::clamp(fixed_, floor_, 1.0);
}

void ResolutionController::SetBudget(double budgetSeconds)
{
    if (!std::isfinite(budgetSeconds) || budgetSeconds <= 0)
        return;
    budget_ = budgetSeconds;
    raiseFrames_ = SecondOfFrames(budget_);
    // Steps that failed did so against another budget.
    stepState_.assign(steps_.size(), StepState{});
    calm_ = 0;
    raisedInto_ = kNone;
}

void ResolutionController::SetFixed(double scale)
{
    if (std::isnan(scale))
        return;
    if (scale > 0) {
        fixed_ = std::clamp(scale, floor_, 1.0);
        return;
    }
    if (fixed_ > 0)
        MoveTo(StepAtOrBelow(fixed_));
    fixed_ = 0;
}

double ResolutionController::Scale() const { return fixed_ > 0 ? fixed_ : steps_[index_]; }

double ResolutionController::CurrentCost() const { return Robust(window_, windowCount_); }

// The cost at `scale` of a frame that cost `cost` at the current step, as a
// fixed cost plus one that grows with the pixel count.
double ResolutionController::Estimate(double scale, double cost) const
{
    const double s0 = steps_[index_];
    const double fixedCost = std::min(fixedCost_, cost);
    return fixedCost + (cost - fixedCost) * (scale * scale) / (s0 * s0);
}

// From the current step's cost and a recent one at a clearly different size.
// With one size only, the fixed cost cannot be told from the rest and keeps
// its last value; at first 0, so that a raise looks dearer than it is (the
// safe side) and a first drop may fall short and need a second.
void ResolutionController::LearnFixedCost(double cost)
{
    const double s0 = steps_[index_];
    double other = 0;
    double costs[3];
    int n = 0;
    for (int k = 1; k <= historyCount_ && n < 3; ++k) {
        const Sample& sample = history_[(historyNext_ - k + kHistory) % kHistory];
        if (n == 0) {
            const double spread = (sample.scale * sample.scale) / (s0 * s0);
            if (spread < kFitSpread && spread > 1 / kFitSpread)
                continue;
            other = sample.scale;
        } else if (!SameScale(sample.scale, other)) {
            continue;
        }
        costs[n++] = sample.cost;
    }
    if (n < 2)
        return;
    const double perPixel = (Robust(costs, n) - cost) / (other * other - s0 * s0);
    if (!(perPixel > 0))
        return; // the load changed between the two, or noise
    fixedCost_ = std::clamp(cost - perPixel * s0 * s0, 0.0, cost);
}

void ResolutionController::Report(double drawnScale, double costSeconds)
{
    if (!(drawnScale > 0 && drawnScale <= 1.0 + 1e-9) || !std::isfinite(costSeconds) || costSeconds < 0)
        return;
    ++reports_;
    history_[historyNext_] = Sample{drawnScale, costSeconds};
    historyNext_ = (historyNext_ + 1) % kHistory;
    historyCount_ = std::min(historyCount_ + 1, kHistory);

    // A late report of another size has no say in what to do at this one.
    if (fixed_ > 0 || !SameScale(drawnScale, steps_[index_]))
        return;
    if (windowCount_ < 3) {
        window_[windowCount_++] = costSeconds;
    } else {
        window_[0] = window_[1];
        window_[1] = window_[2];
        window_[2] = costSeconds;
    }
    if (windowCount_ < 2)
        return;

    if (raisedInto_ == index_ && reports_ - raisedAt_ >= int64_t{kTrialSeconds} * raiseFrames_) {
        stepState_[index_] = StepState{};
        raisedInto_ = kNone;
    }

    const double cost = CurrentCost();
    LearnFixedCost(cost);
    if (cost > budget_)
        Drop(cost);
    else
        ConsiderRaise(cost);
}

void ResolutionController::Drop(double cost)
{
    if (index_ == 0)
        return; // the floor holds whatever it costs
    size_t target = 0;
    for (size_t j = index_; j-- > 0;) {
        if (Estimate(steps_[j], cost) <= kDropShare * budget_) {
            target = j;
            break;
        }
    }
    if (raisedInto_ == index_) {
        // A raise that did not hold: the step waits twice as long before it
        // is tried again. Under twice its estimate, it was the step itself,
        // and the one it came from held: back there. More means a load came
        // meanwhile, and the estimate knows better where to go.
        StepState& failed = stepState_[index_];
        failed.failures = std::min(failed.failures + 1, kMaxDoublings);
        failed.retryAt = reports_ + (int64_t{raiseFrames_} << failed.failures);
        failed.estimate = raiseEstimate_;
        if (cost <= kSurge * raiseEstimate_)
            target = std::max(target, index_ - 1);
    }
    MoveTo(target);
}

void ResolutionController::ConsiderRaise(double cost)
{
    if (windowCount_ < 3 || index_ + 1 >= steps_.size())
        return;
    const double next = Estimate(steps_[index_ + 1], cost);
    if (next >= kRaiseShare * budget_) {
        calm_ = 0;
        return;
    }
    calm_ = std::min(calm_ + 1, raiseFrames_);
    if (calm_ < raiseFrames_)
        return;
    StepState& up = stepState_[index_ + 1];
    if (up.failures > 0 && next < kLoadFell * up.estimate)
        up = StepState{};
    if (reports_ < up.retryAt)
        return;
    const size_t from = index_;
    MoveTo(from + 1);
    raisedInto_ = from + 1;
    raisedAt_ = reports_;
    raiseEstimate_ = next;
}

} // namespace reride
