// qmdemo's timeline on the real sound library (no sound device): every jump
// lands the clock where the music really is, on the start of a row, and the
// library then plays from that order and row.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Timeline.h"
#include "TimelineMusic.h"
#include "XmWriter.h"
#include "support/TempDir.h"

namespace {

using qmdemo::TimelineAction;

struct Step {
    TimelineAction action;
    uint32_t ms; // the clock afterwards
    int order;
    int row;
};

TEST(Timeline, JumpsLandOnTheRowThatPlaysAndTheMusicIsThere)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qmtest::TempDir dir;
    // Four orders of eight rows of 120 ms: an order lasts 960 ms.
    const std::string song = dir.Write("song.xm", qmtest::WriteXm(qmtest::ToneSong(4, 8, 6, 125)));
    qmdemo::TimelineMusic music;
    ASSERT_TRUE(music.Init(false));
    ASSERT_TRUE(music.Load(song.c_str(), false));
    ASSERT_TRUE(music.Play());
    qmdemo::Timeline timeline(&music);
    timeline.Apply(TimelineAction::TogglePause);
    ASSERT_TRUE(timeline.IsPaused());

    const Step steps[] = {
        {TimelineAction::Start, 0, 0, 0},
        {TimelineAction::Forward, 960, 1, 0},    // 1000 ms is in the row from 960 ms
        {TimelineAction::Forward, 1920, 2, 0},   // 1960 ms: the row from 1920 ms
        {TimelineAction::Back, 840, 0, 7},       // 920 ms: the last row of order 0
        {TimelineAction::NextOrder, 960, 1, 0},
        {TimelineAction::NextOrder, 1920, 2, 0},
        {TimelineAction::PreviousOrder, 960, 1, 0},
        {TimelineAction::PreviousOrder, 0, 0, 0},
        {TimelineAction::PreviousOrder, 0, 0, 0}, // no order before the first
        {TimelineAction::ForwardFar, 10000, 0, 0}, // past the song's end: silence, the clock goes on
        {TimelineAction::BackFar, 0, 0, 0},
        {TimelineAction::Forward, 960, 1, 0},
        {TimelineAction::Forward, 1920, 2, 0},
        {TimelineAction::Forward, 2880, 3, 0},
        {TimelineAction::NextOrder, 2880, 3, 0}, // no order after the last: nothing moves
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.action));
        timeline.Apply(step.action);
        EXPECT_EQ(step.ms, timeline.Now());
        if (step.ms >= 3840)
            continue; // the music has ended
        int order = -1;
        int row = -1;
        ASSERT_TRUE(music.OrderRow(order, row));
        EXPECT_EQ(step.order, order);
        EXPECT_EQ(step.row, row);
    }

    // Paused, the clock stands still; resumed, the library plays from the
    // order and row the clock shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(2880u, timeline.Now());
    timeline.Apply(TimelineAction::TogglePause);
    int order = -1;
    int row = -1;
    ASSERT_TRUE(music.OrderRow(order, row));
    EXPECT_EQ(3, order);
    EXPECT_LE(row, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(music.OrderRow(order, row));
    EXPECT_EQ(3, order);
    EXPECT_GE(row, 1);
    EXPECT_GE(timeline.Now(), 3180u);
}

} // namespace
