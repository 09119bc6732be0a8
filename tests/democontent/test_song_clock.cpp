// The times the intro is cut to: order and row starts from a song's timing,
// and the intro's plan on the disk's first song.
#include <gtest/gtest.h>

#include <stdexcept>

#include "IntroScript.h"
#include "PlayList.h"
#include "SongClock.h"

namespace {

songs::SongTiming Timing(std::initializer_list<std::pair<int, double>> orders)
{
    songs::SongTiming timing;
    for (const auto& order : orders) {
        songs::OrderTiming o;
        o.rows = order.first;
        o.seconds = order.second;
        timing.orders.push_back(o);
        timing.seconds += order.second;
    }
    return timing;
}

TEST(SongClock, OrderAndRowStarts)
{
    // 32 rows at 0.12 s, a 64-row order at a faster 0.06 s, then a pattern
    // cut short by a break (16 rows played).
    const introart::SongClock clock(Timing({{32, 3.84}, {64, 3.84}, {16, 1.92}}));
    struct Case {
        int order, row;
        uint32_t ms;
    };
    const Case cases[] = {
        {0, 0, 0},      {0, 1, 120},     {0, 31, 3720},   {1, 0, 3840},   {1, 1, 3900},
        {1, 63, 7620},  {2, 0, 7680},    {2, 15, 9480},   {2, 20, 10080}, // rows past a break keep the pace
        {3, 0, 9600},   {-1, 5, 0},      {7, 0, 9600},                    // outside: start, end of song
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order >= 0 && c.row > 0 ? clock.RowStart(c.order, c.row) : clock.OrderStart(c.order), c.ms)
            << "order " << c.order << " row " << c.row;
    EXPECT_EQ(clock.RowsIn(1), 64);
    EXPECT_EQ(clock.RowsIn(3), 0);
}

TEST(SongClock, UnreadableSourceNamesTheFile)
{
    try {
        introart::SongClock::FromSource("/nonexistent/first.song");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/first.song"), std::string::npos) << e.what();
    }
}

// The intro hands over where the state ends it, at order 6 row 127 of the
// play list's first song: the script ends a little later, never earlier.
TEST(IntroPlan, FollowsTheFirstSong)
{
    const auto songs = introart::ReadPlayList(QM_SETTINGS);
    const introart::SongClock clock =
        introart::SongClock::FromSource(introart::SongSourceFor(songs.front().file, QM_SONG_DIR));
    const introart::IntroPlan plan = introart::PlanIntro(clock);
    EXPECT_EQ(plan.sceneStart, clock.OrderStart(1));
    EXPECT_EQ(plan.handOver, clock.RowStart(6, 127));
    EXPECT_GT(plan.endFrame, plan.handOver);
    EXPECT_LE(plan.endFrame, plan.handOver + 1500);
    EXPECT_GT(plan.handOver, clock.OrderStart(6));
}

TEST(IntroPlan, SongTooShortIsRefused)
{
    // Seven orders, but the last one ends before row 127.
    const introart::SongClock clock(
        Timing({{32, 3.84}, {32, 3.84}, {32, 3.84}, {32, 3.84}, {32, 3.84}, {32, 3.84}, {64, 7.68}}));
    EXPECT_THROW(introart::PlanIntro(clock), std::runtime_error);
    const introart::SongClock six(Timing({{32, 3.84}, {32, 3.84}, {32, 3.84}, {32, 3.84}, {32, 3.84}, {32, 3.84}}));
    EXPECT_THROW(introart::PlanIntro(six), std::runtime_error);
}

} // namespace
