// The play list: reading the music section, stepping, jumping and following
// songs to their end on a clock the test controls.
#include <gtest/gtest.h>

#include "Globals.h"
#include "Jukebox.h"
#include "Music.h"
#include "Timer.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/FakeBass.h"
#include "support/SkinSection.h"
#include "support/TempDir.h"

namespace {

// The seek test shows the units: len counts orders, and skip is the seconds by which a jump shifts
// the clock. All values differ, so a mix-up between tracks shows.
const char* kThreeSongs = R"(<music><info number="3"/>
  <file len="10" skip="4.5">res.pak/a.xm</file>
  <file len="7" skip="3">res.pak/b.xm</file>
  <file len="12" skip="2.25">res.pak/c.xm</file>
</music>)";

// Puts a real music channel and a hand-set clock behind the globals, with the fake sound library
// below them. Tests move the clock and set the fake's position and activity, then see how the
// jukebox reacts.
class PlayList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each module's content is its own name, which lets Loaded() tell which song was handed
        // over.
        for (const char* name : {"a", "b", "c"})
            dir_.Write(std::string("res.pak/") + name + ".xm", std::string("module ") + name);
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        qmtest::Bass().Reset();
        g_music = &music_;
        g_timer = &timer_;
        timer_.Set(100.0f);
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, which are destroyed right after TearDown.
        g_music = nullptr;
        g_timer = nullptr;
        reride::Package::SetLocation("");
    }
    void Load(const char* xml)
    {
        // A failed ASSERT in a helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(jukebox_.Init(qmtest::SkinSection(xml, skinxml::ReadMusic)));
    }
    // The module the music channel has loaded, by its contents.
    static std::string Loaded()
    {
        const auto& bytes = qmtest::Bass().lastLoaded;
        return std::string(bytes.begin(), bytes.end());
    }

    qmtest::TempDir dir_;
    CMusic music_;
    CTimer timer_;
    CJukebox jukebox_;
};

TEST_F(PlayList, ReadsTheSectionWithoutPlaying)
{
    Load(kThreeSongs);
    ASSERT_EQ(3, jukebox_.GetTrackCount());
    EXPECT_STREQ("res.pak/b.xm", jukebox_.GetTrack(1).file);
    EXPECT_EQ(7, jukebox_.GetTrack(1).length);
    EXPECT_FLOAT_EQ(2.25f, jukebox_.GetTrack(2).skip);
    EXPECT_TRUE(jukebox_.stopped);
    EXPECT_EQ(0u, qmtest::Bass().Count("BASS_MusicLoad"));
}

TEST_F(PlayList, MalformedSectionsAreRefused)
{
    const std::string longName(64, 'x');
    const char* cases[] = {
        "<music/>",                                                     // no info
        "<music><info/></music>",                                       // no number
        "<music><info number=\"2\"/><file len=\"1\" skip=\"1\">a</file></music>", // fewer files
        "<music><info number=\"1\"/><file skip=\"1\">a</file></music>", // no len
        "<music><info number=\"1\"/><file len=\"1\">a</file></music>",  // no skip
        "<music><info number=\"1\"/><file len=\"1\" skip=\"1\"/></music>", // no name
        "<music><info number=\"-1\"/></music>",
    };
    for (const char* xml : cases)
        EXPECT_THROW(jukebox_.Init(qmtest::SkinSection(xml, skinxml::ReadMusic)), reride::Exception) << xml;
    const std::string tooLong = "<music><info number=\"1\"/><file len=\"1\" skip=\"1\">" + longName + "</file></music>";
    EXPECT_THROW(jukebox_.Init(qmtest::SkinSection(tooLong, skinxml::ReadMusic)), reride::Exception);
    EXPECT_THROW(jukebox_.Init(skinxml::MusicSection()), reride::Exception);
    // Without a music player even a good section is answered with false, not with an exception.
    g_music = nullptr;
    EXPECT_FALSE(jukebox_.Init(qmtest::SkinSection(kThreeSongs, skinxml::ReadMusic))); // no music player
}

TEST_F(PlayList, NextAndPreviousWrapAround)
{
    Load(kThreeSongs);
    struct Case {
        int direction;
        int current;
        const char* module;
    };
    // Each row starts from the song the row before left, so their order matters. Direction 1 goes
    // back and 0 forward: the first row wraps from song 0 to 2, and the third 0 after it reaches 2
    // again before the next wraps to 0.
    const Case steps[] = {{1, 2, "module c"}, {0, 0, "module a"}, {0, 1, "module b"}, {0, 2, "module c"},
                          {0, 0, "module a"}, {1, 2, "module c"}, {1, 1, "module b"}, {2, 2, "module c"}};
    for (const Case& step : steps) {
        EXPECT_TRUE(jukebox_.Step(step.direction));
        EXPECT_EQ(step.current, jukebox_.current) << step.direction;
        EXPECT_EQ(step.module, Loaded());
        EXPECT_EQ(CMusic::kPlaying, music_.GetState());
    }
    // 3 is one past the last index. Both refused calls leave the current song alone, so -1 then
    // replays song 2.
    EXPECT_FALSE(jukebox_.Play(3));
    EXPECT_FALSE(jukebox_.Play(-2));
    EXPECT_TRUE(jukebox_.Play(-1)); // the current one again
    EXPECT_EQ("module c", Loaded());
}

TEST_F(PlayList, PlayingTimeCountsFramesAfterADayOfUptime)
{
    Load(kThreeSongs);
    // At 86400 seconds neighbouring float values lie 1/128 s apart, about half a frame. Times held
    // as float would miss the 1e-6 tolerance below, so the difference has to be taken in a finer
    // type.
    timer_.Set(86400.0);
    jukebox_.Play(0);
    for (int frame = 1; frame <= 3; ++frame) {
        timer_.Set(86400.0 + frame / 60.0);
        jukebox_.Update();
        EXPECT_NEAR(frame / 60.0, jukebox_.elapsed, 1e-6) << frame;
    }
}

TEST_F(PlayList, JumpsMoveByOneOrderAndShiftTheClock)
{
    Load(kThreeSongs);
    jukebox_.Play(0);
    // The low 16 bits hold the order and the high 16 the row: order 3, row 17.
    qmtest::Bass().position = 3 | (17u << 16);
    EXPECT_FALSE(jukebox_.Seek(0));
    EXPECT_EQ(4u | (17u << 16), qmtest::Bass().position);
    // Going forward moves the start back by the song's skip: 100 - 4.5 = 95.5. The jump back below
    // adds it again.
    EXPECT_EQ(CTimer::FromSeconds(95.5), jukebox_.startTime);
    EXPECT_EQ(0.0f, jukebox_.nextTick);

    EXPECT_FALSE(jukebox_.Seek(1));
    EXPECT_EQ(3u | (17u << 16), qmtest::Bass().position);
    EXPECT_EQ(CTimer::FromSeconds(100), jukebox_.startTime);

    qmtest::Bass().lastRow = 15; // the next pattern is too short for row 17: its first row
    EXPECT_FALSE(jukebox_.Seek(0));
    EXPECT_EQ(4u, qmtest::Bass().position);
    qmtest::Bass().lastRow = 0xFFFF;

    // Order 0, row 5: there is no earlier order, so no position may be set.
    qmtest::Bass().position = 0 | (5u << 16);
    qmtest::Bass().calls.clear();
    EXPECT_FALSE(jukebox_.Seek(1)); // order 0: nothing
    EXPECT_EQ(0u, qmtest::Bass().Count("BASS_ChannelSetPosition"));

    // Seek returns true when it changes the song. Order 10 equals the first song's len and already
    // counts as past its end.
    qmtest::Bass().position = 10; // at the track's length: the next song
    EXPECT_TRUE(jukebox_.Seek(0));
    EXPECT_EQ(1, jukebox_.current);
    jukebox_.Play(2);
    qmtest::Bass().position = 40;
    EXPECT_TRUE(jukebox_.Seek(0)); // wraps after the last
    EXPECT_EQ(0, jukebox_.current);
    EXPECT_FALSE(jukebox_.Seek(7));
}

TEST_F(PlayList, UpdateFollowsTheClockAndTheSongsEnd)
{
    Load(kThreeSongs);
    EXPECT_EQ(0, jukebox_.Update()); // nothing plays yet
    jukebox_.Play(0);
    struct Tick {
        float now;
        uint32_t active;
        int result;
        int current;
    };
    // Result 1 marks a new second, 0 nothing new and -1 a change of song. The last two rows share
    // 102.0: the new song's clock starts there, so elapsed is 0 again and counts as its first
    // second.
    const Tick ticks[] = {
        {100.0f, BASS_ACTIVE_PLAYING, 1, 0},  // elapsed 0 passes -1: first second
        {100.5f, BASS_ACTIVE_PLAYING, 0, 0},
        {101.1f, BASS_ACTIVE_PLAYING, 1, 0},
        {101.9f, BASS_ACTIVE_PAUSED, 0, 0},
        {102.0f, BASS_ACTIVE_STOPPED, -1, 1}, // ended: the next song starts
        {102.0f, BASS_ACTIVE_PLAYING, 1, 1},
    };
    for (const Tick& tick : ticks) {
        timer_.Set(tick.now);
        qmtest::Bass().active = tick.active;
        EXPECT_EQ(tick.result, jukebox_.Update()) << tick.now;
        EXPECT_EQ(tick.current, jukebox_.current) << tick.now;
    }
    jukebox_.Stop();
    EXPECT_TRUE(jukebox_.stopped);
    EXPECT_EQ(CMusic::kLoaded, music_.GetState());
    // The same activity made the next song start in the table above; after Stop() it must not.
    qmtest::Bass().active = BASS_ACTIVE_STOPPED;
    EXPECT_EQ(0, jukebox_.Update()); // stopped: no song follows
    EXPECT_EQ(1, jukebox_.current);
}

} // namespace
