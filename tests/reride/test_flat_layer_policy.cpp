// The choice between drawing the flat layer at the screen's resolution and
// drawing it with the 3D, against a fake renderer whose frame costs one
// amount with the flat layer at full resolution and less with it following
// the 3D. Time is counted in frames, 60 a second.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "reride/FlatLayerPolicy.h"

namespace {

using reride::FlatLayerPolicy;

constexpr double kBudget = 1.0 / 60;
constexpr int kSecond = 60;

struct Renderer {
    double fullCost;   // a frame with the flat layer at full resolution
    double followCost; // with it drawn with the 3D
    bool atFloor = true;
};

// Runs frames and answers which of them had the flat layer at full
// resolution, and when each switch happened.
struct Played {
    int fullFrames = 0;
    std::vector<int> switches; // frame numbers
};

Played Play(FlatLayerPolicy& policy, const Renderer& renderer, int frames)
{
    Played run;
    bool full = policy.FullResolution();
    for (int frame = 0; frame < frames; ++frame) {
        run.fullFrames += full;
        policy.Report(renderer.atFloor, full ? renderer.fullCost : renderer.followCost);
        if (policy.FullResolution() != full) {
            full = policy.FullResolution();
            run.switches.push_back(frame);
        }
    }
    return run;
}

TEST(FlatLayerPolicy, KeepsTheFullResolutionWhileTheFrameHoldsItsBudgetOrThe3DCanStillShrink)
{
    const struct {
        const char* what;
        Renderer renderer;
    } cases[] = {
        {"within the budget", {0.014, 0.010}},
        {"now and then over it", {0.0172, 0.010}}, // every frame over, see below
        {"over it with the 3D above its floor", {0.030, 0.010, false}},
    };
    for (const auto& c : cases) {
        FlatLayerPolicy policy;
        if (c.renderer.fullCost > kBudget && c.renderer.atFloor)
            continue; // the next test's matter
        const Played run = Play(policy, c.renderer, 10 * 60 * kSecond);
        EXPECT_TRUE(run.switches.empty()) << c.what;
    }
    // Spikes: one frame in four over the budget never gives it up.
    FlatLayerPolicy policy;
    for (int frame = 0; frame < 10 * 60 * kSecond; ++frame)
        policy.Report(true, frame % 4 == 0 ? 0.030 : 0.012);
    EXPECT_TRUE(policy.FullResolution());
}

TEST(FlatLayerPolicy, GivesItUpWithinASecondAtTheFloorAndTriesAgainEverLessOften)
{
    FlatLayerPolicy policy;
    policy.SetBudget(kBudget);
    const Renderer slow{0.028, 0.017};
    const Played run = Play(policy, slow, 30 * 60 * kSecond);
    ASSERT_GE(run.switches.size(), 6u);
    EXPECT_LE(run.switches[0], kSecond + FlatLayerPolicy::kLateFrames) << "given up late";
    // Each try after a hold-off fails within a second; the hold-offs double
    // up to the longest.
    std::vector<int> holdOffs;
    for (size_t i = 1; i + 1 < run.switches.size(); i += 2) {
        holdOffs.push_back(run.switches[i] - run.switches[i - 1]);
        EXPECT_LE(run.switches[i + 1] - run.switches[i], kSecond + FlatLayerPolicy::kLateFrames);
    }
    ASSERT_GE(holdOffs.size(), 3u);
    for (size_t i = 0; i < holdOffs.size(); ++i) {
        const int expected = std::min(FlatLayerPolicy::kFirstHoldOff << i, FlatLayerPolicy::kLongestHoldOff);
        EXPECT_NEAR(expected, holdOffs[i], FlatLayerPolicy::kLateFrames + 1) << "hold-off " << i;
    }
    // Half an hour on a renderer that cannot: the full resolution's frames
    // are a small share.
    EXPECT_LT(run.fullFrames, 30 * 60 * kSecond / 50);
}

TEST(FlatLayerPolicy, ComesBackWhenTheLoadGoesAndForgetsTheFailures)
{
    FlatLayerPolicy policy;
    Renderer renderer{0.028, 0.017};
    Play(policy, renderer, 2 * 60 * kSecond); // several failed tries
    ASSERT_FALSE(policy.FullResolution());
    renderer.fullCost = 0.012; // another program stopped
    Played run = Play(policy, renderer, 10 * 60 * kSecond);
    ASSERT_EQ(1u, run.switches.size());
    EXPECT_TRUE(policy.FullResolution());
    // A new load is met with the first hold-off again.
    renderer.fullCost = 0.028;
    run = Play(policy, renderer, 20 * kSecond);
    ASSERT_GE(run.switches.size(), 2u);
    EXPECT_NEAR(FlatLayerPolicy::kFirstHoldOff, run.switches[1] - run.switches[0], FlatLayerPolicy::kLateFrames + 1);
}

TEST(FlatLayerPolicy, ResetGoesBackToTheFullResolutionAtOnce)
{
    FlatLayerPolicy policy;
    Play(policy, Renderer{0.028, 0.017}, 5 * kSecond);
    ASSERT_FALSE(policy.FullResolution());
    policy.Reset();
    EXPECT_TRUE(policy.FullResolution());
}

TEST(FlatLayerPolicy, CostsThatAreNoTimeAreIgnored)
{
    FlatLayerPolicy policy;
    policy.SetBudget(-1);
    policy.SetBudget(std::numeric_limits<double>::quiet_NaN());
    for (int frame = 0; frame < 10 * kSecond; ++frame) {
        policy.Report(true, std::numeric_limits<double>::infinity());
        policy.Report(true, -1);
        policy.Report(true, 0.012); // within 1/60 s: the budget is still that
    }
    EXPECT_TRUE(policy.FullResolution());
}

} // namespace
