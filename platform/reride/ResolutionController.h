// Chooses the size of the off-screen target the 3D layers are drawn into, so
// that a frame keeps within the display's frame time. It is fed what each
// frame cost and answers with the scale (of the full screen's linear size) to
// draw the next one at. Pure bookkeeping: no clock and no drawing, so the
// frame loop measures and the controller only decides.
//
// It drops at once (two frames over the budget, straight to the size that is
// estimated to fit) and rises slowly (one step after about a second well
// under the budget), and a step that proved too expensive is tried again only
// after a hold-off that doubles each time, so a steady load settles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reride {

class ResolutionController {
public:
    // floor: the smallest scale allowed, as a fraction (0 < floor <= 1) of the
    // full screen's linear size; budgetSeconds: the time a frame may take
    // (1/60 s for a 60 Hz display). A floor that is no number or not above 0
    // means 1 (no scaling); a budget that is no time means 1/60 s.
    ResolutionController(double floor, double budgetSeconds);

    // Moves the current scale into the new range. Values that are no number
    // or not above 0 are ignored; very small floors are raised to kMinFloor.
    void SetFloor(double floor);
    // A budget that is not a finite time above 0 is ignored.
    void SetBudget(double budgetSeconds);
    // A fixed scale (clamped to [floor, 1]) that is then kept whatever the
    // costs, or 0 (or less) to choose again; choosing resumes at the step at
    // or below the fixed scale.
    void SetFixed(double scale);

    // A frame drawn at drawnScale cost costSeconds. Measurements may arrive a
    // few frames late; drawnScale says which scale they belong to. Costs that
    // are negative or not finite and scales outside (0, 1] are ignored.
    void Report(double drawnScale, double costSeconds);

    // The scale to draw the next frame at: one of Steps(), or the fixed scale.
    double Scale() const;

    double Floor() const { return floor_; }
    double Budget() const { return budget_; }
    bool IsFixed() const { return fixed_ > 0; }
    // The scales chosen from, ascending: the floor first, 1 last.
    const std::vector<double>& Steps() const { return steps_; }

    static constexpr double kMinFloor = 1.0 / 32;

private:
    struct StepState {
        int failures = 0;       // raises to this step that had to drop back, in a row
        int64_t retryAt = 0;    // the report count before which it is not tried again
        double estimate = 0;    // what the last failed raise expected it to cost
    };

    void BuildSteps();
    void MoveTo(size_t index);
    size_t StepAtOrBelow(double scale) const;
    double CurrentCost() const;
    double Estimate(double scale, double cost) const;
    void LearnFixedCost(double cost);
    void Drop(double cost);
    void ConsiderRaise(double cost);

    double floor_ = 1;
    double budget_ = 1.0 / 60;
    double fixed_ = 0; // 0: choosing
    std::vector<double> steps_;
    std::vector<StepState> stepState_;
    size_t index_ = 0;

    // The last reports at the current step (a median of three ignores one
    // outlier).
    double window_[3] = {};
    int windowCount_ = 0;

    // The last reports at any scale, for telling the cost that is the same at
    // any size from the one that grows with the pixels.
    struct Sample {
        double scale = 0;
        double cost = 0;
    };
    static constexpr int kHistory = 8;
    Sample history_[kHistory] = {};
    int historyCount_ = 0;
    int historyNext_ = 0;
    double fixedCost_ = 0; // seconds; unknown is taken as 0

    int64_t reports_ = 0; // valid reports so far: the controller's clock
    int raiseFrames_ = 60; // about a second's worth of frames
    int calm_ = 0;         // reports in a row that would allow a raise
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t raisedInto_ = kNone; // the step last raised into, while on trial
    int64_t raisedAt_ = 0;
    double raiseEstimate_ = 0;
};

} // namespace reride
