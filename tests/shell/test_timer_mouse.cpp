// The frame clock and the mouse reader over a scripted mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Input.h"
#include "dinput/PointerScale.h"
#include "Timer.h"
#include "support/ScriptedMouse.h"

namespace {

TEST(FrameTimer, CountsSecondsFromItsBase)
{
    CTimer timer;
    timer.Reset(0.0f);
    EXPECT_EQ(0, timer.Ticks());
    timer.Update();
    EXPECT_GE(timer.Seconds(), 0.0);
    EXPECT_LT(timer.Seconds(), 0.5);
    timer.Reset(5.0f);
    timer.Update();
    EXPECT_GE(timer.Seconds(), 5.0);
    EXPECT_LT(timer.Seconds(), 5.5);
}

TEST(FrameTimer, IntervalsStayFineAfterLongUptime)
{
    // A day and a year on, one 60 Hz frame still measures 1/60 s; seconds
    // kept as a float would step by 8 ms after a day and by 2 s after a year.
    CTimer timer;
    for (const double start : {1.0, 86400.0, 365.0 * 86400.0}) {
        timer.Set(start);
        const int64_t origin = timer.Ticks();
        timer.Set(start + 1.0 / 60.0);
        EXPECT_NEAR(1.0 / 60.0, timer.SecondsSince(origin), 1e-7) << start;
    }
}

TEST(PointerScale, KeysAreReachedWhereTheyAreSeen)
{
    // The hand moves the system pointer from the design's top-left corner to
    // where a key shows on screen, in uneven small steps; the picture's
    // pointer must arrive on the key's design position. Window sizes are in
    // points: a HiDPI drawable has more pixels, but motion comes in points.
    struct Window {
        int width, height;
    };
    const Window windows[] = {{640, 480}, {1280, 960}, {1920, 1080}, {3840, 2160}, {800, 450}, {700, 900},
                              {320, 240}, {1366, 768}};
    const int keys[][2] = {{0, 0}, {66, 391}, {320, 240}, {574, 415}, {639, 479}, {17, 455}};
    for (const Window& w : windows) {
        const double perPoint = dinput::PointerScale::UnitsPerPoint(w.width, w.height);
        for (const auto& key : keys) {
            dinput::PointerScale scale;
            const double toX = key[0] / perPoint;
            const double toY = key[1] / perPoint;
            int handX = 0;
            int handY = 0;
            int x = 0;
            int y = 0;
            for (int step = 1; handX != static_cast<int>(std::lround(toX)) || handY != static_cast<int>(std::lround(toY));
                 step = step % 7 + 1) {
                int dx = std::min(step, static_cast<int>(std::lround(toX)) - handX);
                int dy = std::min(step + 1, static_cast<int>(std::lround(toY)) - handY);
                handX += dx;
                handY += dy;
                scale.Apply(dx, dy, perPoint);
                x += dx;
                y += dy;
            }
            EXPECT_NEAR(key[0], x, 1.0) << w.width << "x" << w.height << " key " << key[0] << "," << key[1];
            EXPECT_NEAR(key[1], y, 1.0) << w.width << "x" << w.height << " key " << key[0] << "," << key[1];
        }
    }
    EXPECT_DOUBLE_EQ(0.5, dinput::PointerScale::UnitsPerPoint(1280, 1024)); // letterboxed top and bottom
    EXPECT_DOUBLE_EQ(1.0, dinput::PointerScale::UnitsPerPoint(0, 0));
}

using qmtest::ScriptedMouse;

class MouseReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        dinput::SetMouseSource(&mouse_);
        ASSERT_EQ(0, input_.Init(nullptr, 632, 472));
        input_.SetAcquired(true);
    }
    void TearDown() override
    {
        input_.Release();
        dinput::SetMouseSource(nullptr);
    }
    ScriptedMouse mouse_;
    CDirectInput input_;
};

TEST_F(MouseReader, PositionIsClampedToTheScreen)
{
    struct Case {
        int dx, dy;
        int x, y;
    };
    const Case moves[] = {
        {-50, 10, 0, 10},     // left edge
        {600, 0, 600, 10},
        {32, 0, 632, 10},     // exactly the maximum
        {1000, 1000, 632, 472}, // never 640 or 480
        {-1, -1, 631, 471},
        {-5000, -5000, 0, 0},
    };
    for (const Case& move : moves)
        mouse_.script.push_back(ScriptedMouse::Motion{move.dx, move.dy, 0});
    for (const Case& move : moves) {
        EXPECT_EQ(0, input_.Update());
        EXPECT_EQ(move.x, input_.x) << move.dx << "," << move.dy;
        EXPECT_EQ(move.y, input_.y) << move.dx << "," << move.dy;
    }
}

TEST_F(MouseReader, ButtonsAndLostInput)
{
    mouse_.script = {{0, 0, 1}, {0, 0, 0}, {0, 0, 0b1010}};
    input_.Update();
    EXPECT_EQ(1u, input_.buttons);
    input_.Update();
    EXPECT_EQ(0u, input_.buttons);

    mouse_.acquired = false; // another program took the mouse
    const int before = mouse_.acquires;
    EXPECT_EQ(0, input_.Update());
    EXPECT_EQ(before + 1, mouse_.acquires);
    EXPECT_EQ(0b1010u, input_.buttons);

    mouse_.acquired = false;
    mouse_.allowAcquire = false;
    input_.x = 7;
    EXPECT_LT(input_.Update(), 0); // cannot get it back: position and buttons stay
    EXPECT_EQ(7, input_.x);
    EXPECT_EQ(0b1010u, input_.buttons);
}

TEST(MouseReaderWithoutDevice, UpdateLeavesPositionAlone)
{
    CDirectInput input;
    input.x = 12;
    input.y = 34;
    EXPECT_EQ(0, input.Update());
    EXPECT_EQ(12, input.x);
    EXPECT_EQ(34, input.y);
    EXPECT_EQ(1, input.SetAcquired(true));
}

} // namespace
