// The dynamic-resolution controller against a fake renderer whose frame cost
// is a fixed cost plus one that grows with the pixel count. Costs are fed
// in frame by frame, so time is counted in frames (60 a second unless a case
// says otherwise).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "reride/ResolutionController.h"

namespace {

using reride::ResolutionController;

constexpr double kMs = 0.001;
constexpr double kBudget = 1.0 / 60;
constexpr int kSecond = 60;

// What a frame costs at a scale.
struct Renderer {
    double fixed = 0;
    double perPixel = 0;     // the full screen's pixels
    double jitter = 0;       // noise, +- this share of the cost
    double cliffAbove = 1.0; // above this scale the frame costs ...
    double cliffCost = 0;    // ... this much more (a target too big for fast memory)
    uint32_t seed = 12345;

    double Nominal(double scale) const
    {
        return fixed + perPixel * scale * scale + (scale > cliffAbove + 1e-9 ? cliffCost : 0);
    }
    double Cost(double scale)
    {
        seed = seed * 1664525u + 1013904223u;
        const double u = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        return Nominal(scale) * (1 + jitter * u);
    }
};

// Frames drawn at the controller's scale, each one's cost reported `latency`
// frames later (as a GPU timer query answers).
class FrameLoop {
public:
    explicit FrameLoop(ResolutionController& controller, int latency = 0)
        : controller_(controller), latency_(latency)
    {
    }

    template <typename CostOf>
    void Run(int frames, CostOf costOf)
    {
        for (int i = 0; i < frames; ++i) {
            const double scale = controller_.Scale();
            if (!controller_.IsFixed() && !offStep_ && !IsStep(scale)) {
                offStep_ = true;
                ADD_FAILURE() << "frame " << scales_.size() << " drawn at " << scale << ", not a step";
            }
            scales_.push_back(scale);
            inFlight_.emplace_back(scale, costOf(scale));
            if (static_cast<int>(inFlight_.size()) > latency_) {
                controller_.Report(inFlight_.front().first, inFlight_.front().second);
                inFlight_.pop_front();
            }
        }
    }
    void Run(int frames, Renderer& renderer)
    {
        Run(frames, [&](double scale) { return renderer.Cost(scale); });
    }

    size_t Frames() const { return scales_.size(); }
    double At(size_t frame) const { return scales_[frame]; }
    // Frames in [from, to) drawn at another scale than the frame before.
    std::vector<size_t> ChangesIn(size_t from, size_t to) const
    {
        std::vector<size_t> changes;
        for (size_t i = std::max<size_t>(from, 1); i < to && i < scales_.size(); ++i)
            if (scales_[i] != scales_[i - 1])
                changes.push_back(i);
        return changes;
    }
    double LowestIn(size_t from, size_t to) const
    {
        return *std::min_element(scales_.begin() + static_cast<std::ptrdiff_t>(from),
                                 scales_.begin() + static_cast<std::ptrdiff_t>(std::min(to, scales_.size())));
    }

private:
    bool IsStep(double scale) const
    {
        const std::vector<double>& steps = controller_.Steps();
        return std::find(steps.begin(), steps.end(), scale) != steps.end();
    }

    ResolutionController& controller_;
    int latency_;
    std::deque<std::pair<double, double>> inFlight_;
    std::vector<double> scales_;
    bool offStep_ = false;
};

// Where a scale is in the controller's steps (-1: not a step).
int StepIndex(const ResolutionController& controller, double scale)
{
    const std::vector<double>& steps = controller.Steps();
    const auto it = std::find(steps.begin(), steps.end(), scale);
    return it == steps.end() ? -1 : static_cast<int>(it - steps.begin());
}

// The largest step the renderer draws within the budget (the floor if none).
int HighestFitting(const ResolutionController& controller, const Renderer& renderer, double budget)
{
    const std::vector<double>& steps = controller.Steps();
    int best = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (renderer.Nominal(steps[i]) <= budget)
            best = static_cast<int>(i);
    return best;
}

// The step closest to a scale.
int StepNear(const ResolutionController& controller, double scale)
{
    const std::vector<double>& steps = controller.Steps();
    int best = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (std::fabs(steps[i] - scale) < std::fabs(steps[static_cast<size_t>(best)] - scale))
            best = static_cast<int>(i);
    return best;
}

TEST(ResolutionController, StepsRunFromTheFloorToFullInEvenSteps)
{
    struct Case {
        double floor;
        double expectedFloor;
    };
    const Case cases[] = {{1.0, 1.0}, {0.95, 0.95}, {0.5, 0.5}, {0.3, 0.3}, {0.25, 0.25}, {0.1, 0.1},
                          {1e-4, ResolutionController::kMinFloor}, {7.0, 1.0}};
    for (const Case& c : cases) {
        const ResolutionController controller(c.floor, kBudget);
        const std::vector<double>& steps = controller.Steps();
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(c.expectedFloor, steps.front()) << c.floor;
        EXPECT_EQ(1.0, steps.back()) << c.floor;
        EXPECT_EQ(1.0, controller.Scale()) << "starts at full size, floor " << c.floor;
        // At most 8 % wider from one step to the next, so the picture never
        // jumps, and at least 4 % (the floor's step aside), so a step is worth
        // resizing the target for; about 12 steps for each halving of the width.
        for (size_t i = 1; i < steps.size(); ++i) {
            const double ratio = steps[i] / steps[i - 1];
            EXPECT_LE(ratio, 1.08) << c.floor << " step " << i;
            EXPECT_GE(ratio, i == 1 ? 1.01 : 1.04) << c.floor << " step " << i;
        }
        EXPECT_LE(steps.size(), static_cast<size_t>(std::log2(1 / c.expectedFloor) * 12 + 2)) << c.floor;
    }
}

TEST(ResolutionController, SettlesOnAStepThatFitsAndStaysThere)
{
    struct Load {
        const char* name;
        double fixed;
        double perPixel;
        double jitter;
        int latency;
        double floor;
        double budget;
    };
    const Load loads[] = {
        {"light", 2 * kMs, 8 * kMs, 0, 0, 0.5, kBudget},
        {"pixel-bound", 1 * kMs, 30 * kMs, 0, 0, 0.25, kBudget},
        {"mostly fixed", 10 * kMs, 12 * kMs, 0, 0, 0.5, kBudget},
        {"noisy, late", 3 * kMs, 25 * kMs, 0.06, 2, 0.25, kBudget},
        {"heavy, noisy, late", 2 * kMs, 60 * kMs, 0.08, 3, 0.25, kBudget},
        {"144 Hz", 1 * kMs, 9 * kMs, 0.04, 1, 0.5, 1.0 / 144},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        ResolutionController controller(load.floor, load.budget);
        Renderer renderer{load.fixed, load.perPixel, load.jitter};
        FrameLoop loop(controller, load.latency);
        const int second = static_cast<int>(std::lround(1 / load.budget));
        loop.Run(15 * second, renderer);
        const size_t settled = loop.Frames();
        loop.Run(10000, renderer);

        EXPECT_TRUE(loop.ChangesIn(settled, loop.Frames()).empty());
        const double scale = loop.At(settled);
        EXPECT_LE(renderer.Nominal(scale), load.budget) << scale;
        // Not far below what fits either: the frame uses a good share of its time.
        if (scale < 1.0) {
            EXPECT_GE(renderer.Nominal(scale), 0.6 * load.budget) << scale;
        }
        if (renderer.Nominal(1.0) * (1 + load.jitter) <= load.budget) {
            EXPECT_TRUE(loop.ChangesIn(0, loop.Frames()).empty()) << "a load that fits at full size";
        }
    }
}

// A budget that falls between two neighbouring steps, with and without
// noise: the controller picks one side and keeps it.
TEST(ResolutionController, DoesNotOscillateBetweenTwoSteps)
{
    struct Load {
        double fixedShare; // of the budget
        double upperCost;  // the upper step's cost, in budgets
        double jitter;
        int latency;
    };
    const Load loads[] = {
        {0.2, 1.02, 0, 0},   {0.2, 1.02, 0.05, 2}, {0.5, 1.005, 0.03, 1},
        {0.0, 1.1, 0.08, 0}, {0.1, 0.8, 0.05, 3},  {0.3, 0.99, 0, 0},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(testing::Message() << "fixed " << load.fixedShare << " upper " << load.upperCost << " jitter "
                                        << load.jitter << " latency " << load.latency);
        ResolutionController controller(0.25, kBudget);
        const double upper = controller.Steps()[static_cast<size_t>(StepNear(controller, 0.7))];
        Renderer renderer;
        renderer.fixed = load.fixedShare * kBudget;
        renderer.perPixel = (load.upperCost * kBudget - renderer.fixed) / (upper * upper);
        renderer.jitter = load.jitter;
        FrameLoop loop(controller, load.latency);
        loop.Run(20 * 60 * kSecond, renderer);

        const std::vector<size_t> changes = loop.ChangesIn(0, loop.Frames());
        EXPECT_LE(changes.size(), 4u);
        EXPECT_TRUE(loop.ChangesIn(30 * kSecond, loop.Frames()).empty());
        const double last = loop.At(loop.Frames() - 1);
        EXPECT_LE(renderer.Nominal(last), kBudget) << last;
        EXPECT_GE(StepIndex(controller, last), HighestFitting(controller, renderer, kBudget) - 2) << last;
    }
}

// Loads that come and go: each is met within a few frames, straight at the
// step that fits, and when it goes the scale climbs back one step a second.
TEST(ResolutionController, DropsWithinAFewFramesAndClimbsBackSlowly)
{
    // Light: full size takes about two thirds of the frame.
    struct Case {
        double fixed;
        double light; // the pixels' cost
        double heavy;
        int latency;
    };
    const Case cases[] = {{3 * kMs, 8 * kMs, 45 * kMs, 0}, {8 * kMs, 3 * kMs, 40 * kMs, 0},
                          {3 * kMs, 8 * kMs, 45 * kMs, 1}, {8 * kMs, 3 * kMs, 40 * kMs, 3},
                          {0, 11 * kMs, 50 * kMs, 2},      {1 * kMs, 10 * kMs, 200 * kMs, 0},
                          {3 * kMs, 8 * kMs, 16 * kMs, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << " heavy " << c.heavy << " latency " << c.latency);
        ResolutionController controller(0.25, kBudget);
        Renderer renderer{c.fixed, c.light};
        FrameLoop loop(controller, c.latency);
        loop.Run(5 * kSecond, renderer);
        ASSERT_TRUE(loop.ChangesIn(0, loop.Frames()).empty());

        // The first load finds the fixed share of the cost unknown, and may
        // need a second drop; the ones after come when full size has long
        // held (a load is not held against the step it meets), the last one
        // just after the climb back.
        const int kLoads = 5;
        for (int n = 0; n < kLoads; ++n) {
            SCOPED_TRACE(testing::Message() << "load " << n);
            renderer.perPixel = c.heavy;
            const size_t loaded = loop.Frames();
            loop.Run(3 * kSecond, renderer);
            const size_t lifted = loop.Frames();
            // Right after a raise, a load not far above what the new step was
            // expected to cost looks like that step being too dear: first back
            // to the step before, then on.
            const bool likeTheStep = n == kLoads - 1 && c.fixed + c.heavy < 3 * (c.fixed + c.light);
            const size_t drops = n == 0 || likeTheStep ? 2 : 1;
            size_t over = 0;
            size_t lastOver = loaded;
            for (size_t i = loaded; i < lifted; ++i) {
                if (renderer.Nominal(loop.At(i)) > kBudget) {
                    ++over;
                    lastOver = i;
                }
            }
            // Each drop waits for two frames over the budget, plus the latency.
            const size_t allowed = drops * (2 + static_cast<size_t>(c.latency));
            EXPECT_LE(over, allowed);
            EXPECT_LT(lastOver - loaded, allowed);
            EXPECT_LE(loop.ChangesIn(loaded, lifted).size(), drops);
            // Not a dive to the floor either (late reports of the frames drawn
            // before the drop must not count again).
            const int fits = HighestFitting(controller, renderer, kBudget);
            EXPECT_GE(StepIndex(controller, loop.LowestIn(loaded, lifted)), fits - 2);

            renderer.perPixel = c.light;
            for (int i = 0; i < 60 * kSecond && loop.At(loop.Frames() - 1) < 1.0; ++i)
                loop.Run(1, renderer);
            const size_t back = loop.Frames();
            const std::vector<size_t> raises = loop.ChangesIn(lifted, back);
            ASSERT_FALSE(raises.empty());
            EXPECT_EQ(1.0, loop.At(back - 1));
            EXPECT_GE(raises.front() - lifted, static_cast<size_t>(kSecond));
            for (size_t k = 0; k < raises.size(); ++k) {
                const size_t at = raises[k];
                EXPECT_EQ(StepIndex(controller, loop.At(at - 1)) + 1, StepIndex(controller, loop.At(at))) << at;
                const size_t gap = at - (k > 0 ? raises[k - 1] : lifted);
                EXPECT_GE(gap, static_cast<size_t>(kSecond)) << at;
                EXPECT_LE(gap, static_cast<size_t>(kSecond * 3 / 2)) << at;
            }
            loop.Run(n + 2 < kLoads ? 20 * kSecond : kSecond, renderer);
        }
    }
}

// A step whose real cost is far above what the pixel count predicts (the
// target no longer fits in fast memory): the raise to it fails each time, and
// each time it is tried again only after twice as long.
TEST(ResolutionController, BacksOffLongerAfterEachFailedRaise)
{
    ResolutionController controller(0.25, kBudget);
    const int below = StepNear(controller, 0.7);
    const double scale = controller.Steps()[static_cast<size_t>(below)];
    Renderer renderer;
    renderer.perPixel = 0.6 * kBudget / (scale * scale);
    renderer.cliffAbove = scale;
    renderer.cliffCost = 0.5 * kBudget;
    FrameLoop loop(controller);
    loop.Run(10 * 60 * kSecond, renderer);

    const size_t start = 3 * kSecond;
    ASSERT_EQ(below, StepIndex(controller, loop.At(start)));
    std::vector<size_t> tries;
    size_t framesAbove = 0;
    for (size_t i = start; i < loop.Frames(); ++i) {
        const int step = StepIndex(controller, loop.At(i));
        ASSERT_GE(step, below) << "dropped back further than the step that held, frame " << i;
        ASSERT_LE(step, below + 1) << "frame " << i;
        if (step > below) {
            ++framesAbove;
            if (StepIndex(controller, loop.At(i - 1)) == below)
                tries.push_back(i);
        }
    }
    ASSERT_GE(tries.size(), 4u);
    EXPECT_LE(tries.size(), 10u);
    EXPECT_LE(framesAbove, 3 * tries.size()) << "each failure is caught within a few frames";
    for (size_t k = 2; k < tries.size(); ++k)
        EXPECT_GE(tries[k] - tries[k - 1], (tries[k - 1] - tries[k - 2]) * 19 / 10) << "try " << k;

    // The load halves: the step now fits, and it is taken within seconds,
    // not after the many minutes the hold-off has grown to.
    renderer.perPixel /= 2;
    const size_t lighter = loop.Frames();
    loop.Run(60 * kSecond, renderer);
    const std::vector<size_t> after = loop.ChangesIn(lighter, loop.Frames());
    ASSERT_FALSE(after.empty());
    EXPECT_LE(after.front() - lighter, static_cast<size_t>(3 * kSecond));
    EXPECT_EQ(below + 1, StepIndex(controller, loop.At(loop.Frames() - 1)));
}

TEST(ResolutionController, SingleSpikesDoNotMoveIt)
{
    struct Case {
        double perPixel; // where it settles first: full size, or halfway down
        double spike;    // times the frame's cost
    };
    const Case cases[] = {{8 * kMs, 2}, {8 * kMs, 10}, {8 * kMs, 1000}, {30 * kMs, 2}, {30 * kMs, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "perPixel " << c.perPixel << " spike " << c.spike);
        ResolutionController controller(0.25, kBudget);
        Renderer renderer{2 * kMs, c.perPixel};
        FrameLoop loop(controller);
        loop.Run(10 * kSecond, renderer);
        const size_t settled = loop.Frames();
        // An isolated spike every fifth frame (garbage collection, a texture upload).
        int frame = 0;
        loop.Run(5000, [&](double scale) { return renderer.Cost(scale) * (++frame % 5 == 0 ? c.spike : 1); });
        EXPECT_TRUE(loop.ChangesIn(settled, loop.Frames()).empty());
    }
}

// Spikes while climbing back, some right after a raise, when only a frame or
// two at the new step has been seen: the climb goes on, never down.
TEST(ResolutionController, SpikesDoNotInterruptAClimb)
{
    ResolutionController controller(0.25, kBudget);
    Renderer renderer{2 * kMs, 50 * kMs};
    FrameLoop loop(controller);
    loop.Run(5 * kSecond, renderer);
    ASSERT_LT(controller.Scale(), 0.6);
    renderer.perPixel = 8 * kMs;
    const size_t lifted = loop.Frames();
    int frame = 0;
    loop.Run(30 * kSecond, [&](double scale) { return renderer.Cost(scale) * (++frame % 4 == 0 ? 10 : 1); });
    for (const size_t at : loop.ChangesIn(lifted, loop.Frames()))
        EXPECT_GT(loop.At(at), loop.At(at - 1)) << "frame " << at - lifted;
    EXPECT_EQ(1.0, loop.At(loop.Frames() - 1));
}

TEST(ResolutionController, FloorHoldsWhenEvenTheFloorIsTooExpensive)
{
    const double floors[] = {0.5, 0.25, 1.0};
    for (const double floor : floors) {
        SCOPED_TRACE(floor);
        ResolutionController controller(floor, kBudget);
        Renderer renderer{kBudget, 4 * kBudget / (floor * floor)}; // 5 budgets at the floor
        FrameLoop loop(controller);
        loop.Run(60 * kSecond, renderer);
        for (size_t i = 4; i < loop.Frames(); ++i)
            ASSERT_EQ(floor, loop.At(i)) << "frame " << i;
    }
}

TEST(ResolutionController, FloorChangesMoveTheScaleIntoRange)
{
    ResolutionController controller(0.25, kBudget);
    Renderer renderer{1 * kMs, 50 * kMs}; // fits at about 0.56
    FrameLoop loop(controller);
    loop.Run(5 * kSecond, renderer);
    const double settled = controller.Scale();
    ASSERT_LT(settled, 0.6);

    // A floor above the scale: straight to the floor, which then holds.
    controller.SetFloor(0.8);
    EXPECT_EQ(0.8, controller.Scale());
    EXPECT_EQ(0.8, controller.Steps().front());
    loop.Run(10 * kSecond, renderer);
    EXPECT_EQ(0.8, loop.LowestIn(loop.Frames() - 10 * kSecond, loop.Frames()));

    // Lowered again: back down within a few frames, to about where it was.
    controller.SetFloor(0.25);
    const size_t lowered = loop.Frames();
    loop.Run(10 * kSecond, renderer);
    EXPECT_LE(renderer.Nominal(loop.At(lowered + 4)), kBudget);
    EXPECT_GE(StepIndex(controller, loop.At(loop.Frames() - 1)), StepIndex(controller, settled) - 1);
    EXPECT_LE(renderer.Nominal(loop.At(loop.Frames() - 1)), kBudget);
}

TEST(ResolutionController, FixedScaleIsKeptWhateverTheCosts)
{
    ResolutionController controller(0.25, kBudget);
    FrameLoop loop(controller);
    struct Case {
        double asked;
        double kept;
    };
    const Case cases[] = {{0.6, 0.6}, {0.1, 0.25}, {3.0, 1.0}, {1.0, 1.0}, {0.25, 0.25}};
    const double costs[] = {0.0, 1 * kMs, 10 * kBudget, 1.0};
    for (const Case& c : cases) {
        controller.SetFixed(c.asked);
        for (const double cost : costs) {
            const size_t from = loop.Frames();
            loop.Run(3 * kSecond, [&](double) { return cost; });
            EXPECT_EQ(c.kept, loop.LowestIn(from, loop.Frames())) << c.asked << " at " << cost;
            EXPECT_TRUE(loop.ChangesIn(from + 1, loop.Frames()).empty()) << c.asked << " at " << cost;
        }
    }

    // A floor raised past it moves it; no number leaves it as it is.
    controller.SetFixed(0.6);
    controller.SetFloor(0.7);
    EXPECT_EQ(0.7, controller.Scale());
    controller.SetFixed(std::nan(""));
    EXPECT_TRUE(controller.IsFixed());
    EXPECT_EQ(0.7, controller.Scale());

    // Choosing again: from the step at or below the fixed scale, and adapting.
    controller.SetFloor(0.25);
    EXPECT_EQ(0.7, controller.Scale());
    controller.SetFixed(0);
    EXPECT_FALSE(controller.IsFixed());
    EXPECT_EQ(controller.Steps()[static_cast<size_t>(StepNear(controller, 0.68))], controller.Scale());
    Renderer renderer{1 * kMs, 50 * kMs}; // fits at about 0.56
    const size_t chosen = loop.Frames();
    loop.Run(10 * kSecond, renderer);
    EXPECT_LE(renderer.Nominal(loop.At(chosen + 4)), kBudget);
    EXPECT_EQ(StepIndex(controller, loop.At(loop.Frames() - 1)), HighestFitting(controller, renderer, kBudget));
}

TEST(ResolutionController, IgnoresNonsense)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr double kDrawn = -2; // the scale being drawn
    struct Bad {
        double scale;
        double cost;
    };
    // Costs that would look cheap (and so raise) or dear (and so drop), at
    // the scale being drawn, and dear costs at scales that cannot have been.
    const Bad bads[] = {{kDrawn, -1.0}, {kDrawn, -inf}, {kDrawn, nan}, {kDrawn, inf}, {kDrawn, -1e-9},
                        {1.5, 1.0},     {1.0 + 1e-6, 1.0}, {0.0, 1.0},  {-0.5, 1.0},   {nan, 1.0},
                        {inf, 1.0},     {-inf, 1.0}};
    const double pixelCosts[] = {8 * kMs, 40 * kMs}; // full size, and halfway down with no room to rise
    for (const double perPixel : pixelCosts) {
        for (const Bad& bad : bads) {
            SCOPED_TRACE(testing::Message() << "perPixel " << perPixel << " bad " << bad.scale << ", " << bad.cost);
            ResolutionController controller(0.25, kBudget);
            Renderer renderer{3 * kMs, perPixel};
            FrameLoop loop(controller);
            loop.Run(10 * kSecond, renderer);
            const size_t settled = loop.Frames();
            for (int i = 0; i < 3000; ++i) {
                for (int k = 0; k < 3; ++k)
                    controller.Report(bad.scale == kDrawn ? controller.Scale() : bad.scale, bad.cost);
                loop.Run(1, renderer);
            }
            EXPECT_TRUE(loop.ChangesIn(settled, loop.Frames()).empty());
            // And the good reports still work: a load comes and is met.
            renderer.perPixel *= 3;
            const size_t loaded = loop.Frames();
            loop.Run(kSecond, renderer);
            EXPECT_LE(renderer.Nominal(loop.At(loaded + 4)), kBudget);
        }
    }

    ResolutionController controller(nan, nan);
    EXPECT_EQ(1.0, controller.Floor());
    EXPECT_EQ(kBudget, controller.Budget());
    const double badTimes[] = {0, -1, nan, inf, -inf};
    for (const double t : badTimes) {
        controller.SetBudget(t);
        EXPECT_EQ(kBudget, controller.Budget()) << t;
    }
    controller.SetFloor(0.5);
    const double badFloors[] = {0, -1, nan, -inf};
    for (const double f : badFloors) {
        controller.SetFloor(f);
        EXPECT_EQ(0.5, controller.Floor()) << f;
        EXPECT_EQ(0.5, controller.Steps().front()) << f;
    }
}

} // namespace
