// Frame pacing: a frame loop whose present returns at once, run against a
// fake clock, presents at most at the rate asked for, sleeps (never spins)
// for the rest of each slot, and does not race to catch up after a late frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "reride/FramePacer.h"

namespace {

constexpr int64_t kSecond = 1000000000;
constexpr int64_t kMs = 1000000;

// A clock that moves only when the loop works or sleeps.
struct FakeTime {
    int64_t now = 5 * kSecond;
    int clockReads = 0;
    int sleeps = 0;
    int sleepsNotInTheFuture = 0;

    reride::FramePacer Pacer()
    {
        return reride::FramePacer([this] { ++clockReads; return now; },
                                  [this](int64_t deadline) {
                                      ++sleeps;
                                      if (deadline <= now)
                                          ++sleepsNotInTheFuture;
                                      else
                                          now = deadline;
                                  });
    }
};

// Runs frames for `seconds` of fake time; work(i) is frame i's cost before
// its present. Returns the times of the presents.
template <typename Work>
std::vector<int64_t> RunLoop(FakeTime& time, reride::FramePacer& pacer, int64_t seconds, Work work)
{
    std::vector<int64_t> presents;
    const int64_t end = time.now + seconds * kSecond;
    for (int i = 0; time.now < end && i < 100000; ++i) {
        time.now += work(i);
        presents.push_back(time.now); // the fake present returns at once
        pacer.Wait();
    }
    return presents;
}

TEST(FramePacer, PresentsAtMostAtTheRateAndSleepsOncePerFrame)
{
    struct Case {
        int rate;
        int64_t work; // per frame
    };
    const Case cases[] = {{60, 0}, {60, 5 * kMs}, {144, 1 * kMs}, {30, 20 * kMs}, {60, 16 * kMs}};
    for (const Case& c : cases) {
        FakeTime time;
        reride::FramePacer pacer = time.Pacer();
        pacer.SetRate(c.rate);
        const std::vector<int64_t> presents = RunLoop(time, pacer, 10, [&](int) { return c.work; });
        const int64_t interval = kSecond / c.rate;
        EXPECT_LE(presents.size(), static_cast<size_t>(10 * c.rate + 1)) << c.rate << " " << c.work;
        EXPECT_GE(presents.size(), static_cast<size_t>(10 * c.rate - 1)) << c.rate << " " << c.work;
        for (size_t i = 1; i < presents.size(); ++i)
            ASSERT_GE(presents[i] - presents[i - 1], interval) << c.rate << " frame " << i;
        // Each frame reads the clock once and sleeps at most once, always to a
        // time still ahead: there is no polling loop.
        EXPECT_EQ(static_cast<int>(presents.size()), time.clockReads);
        EXPECT_LE(time.sleeps, time.clockReads);
        EXPECT_EQ(0, time.sleepsNotInTheFuture);
    }
}

TEST(FramePacer, LateFrameStartsANewScheduleInsteadOfABurst)
{
    FakeTime time;
    reride::FramePacer pacer = time.Pacer();
    pacer.SetRate(60);
    const int64_t interval = kSecond / 60;
    // Frame 30 takes a tenth of a second (a module loading, say).
    const std::vector<int64_t> presents =
        RunLoop(time, pacer, 2, [](int i) { return i == 30 ? 100 * kMs : 1 * kMs; });
    for (size_t i = 32; i < presents.size(); ++i)
        ASSERT_GE(presents[i] - presents[i - 1], interval) << "frame " << i;
    EXPECT_EQ(0, time.sleepsNotInTheFuture);
}

// A window hidden and shown again, or a setting changed, changes the rate in
// the middle of the loop: the frame then running keeps the slot it began,
// measured at the new rate, instead of waiting a whole frame from the change.
TEST(FramePacer, NewRateGoesOnFromTheCurrentSlot)
{
    struct Case {
        int from;
        int to;
    };
    const Case cases[] = {{60, 30}, {30, 60}, {60, 60}, {0, 60}};
    for (const Case& c : cases) {
        FakeTime time;
        reride::FramePacer pacer = time.Pacer();
        pacer.SetRate(c.from);
        RunLoop(time, pacer, 1, [](int) { return 10 * kMs; });
        pacer.SetRate(c.to);
        const std::vector<int64_t> after = RunLoop(time, pacer, 1, [](int) { return 10 * kMs; });
        const int64_t interval = kSecond / c.to;
        // From no limit there was no slot: the first begins at the change.
        const int64_t firstGap = c.from == 0 ? 10 * kMs + interval : interval;
        ASSERT_GE(after.size(), 3u);
        EXPECT_EQ(firstGap, after[1] - after[0]) << c.from << " -> " << c.to;
        for (size_t i = 2; i < after.size(); ++i)
            ASSERT_EQ(interval, after[i] - after[i - 1]) << c.from << " -> " << c.to << " frame " << i;
        EXPECT_EQ(0, time.sleepsNotInTheFuture);
    }
}

TEST(FramePacer, NoLimitNeverSleeps)
{
    FakeTime time;
    reride::FramePacer pacer = time.Pacer();
    pacer.SetRate(0);
    EXPECT_EQ(0, pacer.GetRate());
    const std::vector<int64_t> presents = RunLoop(time, pacer, 1, [](int) { return 2 * kMs; });
    EXPECT_EQ(500u, presents.size());
    EXPECT_EQ(0, time.sleeps);
}

TEST(FramePacer, SettingChoosesTheRate)
{
    EXPECT_EQ(0, reride::FramePacer::RateForSetting(0, nullptr));
    EXPECT_EQ(30, reride::FramePacer::RateForSetting(30, nullptr));
    EXPECT_GT(reride::FramePacer::RateForSetting(-1, nullptr), 0); // the display's, or 60 without one
}

} // namespace
