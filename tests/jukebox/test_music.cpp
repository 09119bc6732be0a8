// The music channel's states and its calls into the sound library.
#include <gtest/gtest.h>

#include "Globals.h"
#include "Music.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/FakeBass.h"
#include "support/TempDir.h"

namespace {

// Each test gets a package folder with one module that loads and one that is refused, and a fake
// sound library that records its calls as text. Tests drive a CMusic through its public calls,
// then check its state, the recorded calls or the exception it throws. The package location and
// the fake are shared by the whole process, so they are set up anew for each test.
class MusicChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The length is given because the text holds a zero byte after its 21st character; without
        // it the string would end there, three bytes short of 24.
        dir_.Write("res.pak/music/song.xm", std::string("Extended Module: song\0\x01\x02", 24));
        dir_.Write("res.pak/music/bad.xm", "BAD module");
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        qmtest::Bass().Reset();
    }
    void TearDown() override { reride::Package::SetLocation(""); }

    // Brings a channel into a state by the calls a user would make.
    static void Reach(CMusic& music, int state)
    {
        // The steps add up and rely on the states being numbered in this order: for kPaused, Load,
        // Play and TogglePause all run.
        if (state >= CMusic::kLoaded)
            music.Load("res.pak/music/song.xm");
        if (state >= CMusic::kPlaying)
            music.Play();
        if (state == CMusic::kPaused)
            music.TogglePause();
    }

    qmtest::TempDir dir_;
};

TEST_F(MusicChannel, CommandsFollowTheStateTable)
{
    struct Case {
        int from;
        int command; // 0 Free, 1 Stop, 2 Play, 3 TogglePause
        int to;
        const char* call; // the sound library call made, or "" for none
    };
    // One row for each pair of four states and four commands. {2, 3, 3, ...} reads: playing,
    // TogglePause, now paused.
    const Case cases[] = {
        {0, 2, 0, ""}, {0, 1, 0, ""}, {0, 3, 0, ""}, {0, 0, 0, ""},
        {1, 2, 2, "BASS_MusicPlay(1)"}, {1, 1, 1, ""}, {1, 3, 1, ""}, {1, 0, 0, "BASS_ChannelStop(1)"},
        {2, 2, 2, ""}, {2, 1, 1, "BASS_ChannelStop(1)"}, {2, 3, 3, "BASS_ChannelPause(1)"},
        {2, 0, 0, "BASS_ChannelStop(1)"},
        {3, 2, 2, "BASS_MusicPlay(1)"}, {3, 1, 1, "BASS_ChannelStop(1)"}, {3, 3, 2, "BASS_ChannelResume(1)"},
        {3, 0, 0, "BASS_ChannelStop(1)"},
    };
    for (const Case& c : cases) {
        // Starts the handles again at 1, which the expected calls in the table name.
        qmtest::Bass().Reset();
        CMusic music;
        Reach(music, c.from);
        ASSERT_EQ(c.from, music.GetState());
        // Drops the calls made by Reach, so that the first one left belongs to the command.
        qmtest::Bass().calls.clear();
        music.Command(c.command);
        EXPECT_EQ(c.to, music.GetState()) << "from " << c.from << " command " << c.command;
        if (*c.call) {
            // Must stop the test here, as front() needs a non-empty list. Only the first call is
            // compared; a command may make more.
            ASSERT_FALSE(qmtest::Bass().calls.empty()) << "from " << c.from << " command " << c.command;
            EXPECT_EQ(c.call, qmtest::Bass().calls.front());
        } else {
            EXPECT_TRUE(qmtest::Bass().calls.empty()) << "from " << c.from << " command " << c.command;
        }
    }
}

TEST_F(MusicChannel, LoadHandsOverTheRealSizeAndReplacesThePlayingModule)
{
    CMusic music;
    music.Load("res.pak/music/song.xm");
    music.Play();
    qmtest::Bass().calls.clear();
    music.Load("res.pak/music/song.xm");
    // The order counts: the old module is stopped and freed under handle 1 before the new one is
    // loaded.
    const std::vector<std::string> expected = {"BASS_ChannelStop(1)", "BASS_MusicFree(1)",
                                               "BASS_MusicLoad(1, 0, 24, 257)"};
    EXPECT_EQ(expected, qmtest::Bass().calls);
    // All 24 bytes arrive, including those after the zero byte.
    EXPECT_EQ(24u, qmtest::Bass().lastLoaded.size());
    EXPECT_EQ(2u, music.GetHandle());
    EXPECT_EQ(CMusic::kLoaded, music.GetState());
}

TEST_F(MusicChannel, ModulesThatCannotLoadNameThemselves)
{
    CMusic music;
    try {
        music.Load("res.pak/music/bad.xm");
        FAIL() << "a refused module loaded";
    } catch (const reride::Exception& error) {
        EXPECT_STREQ("CMusic::Load() failed", error.GetWhere());
        EXPECT_STREQ("res.pak/music/bad.xm", error.GetMessage());
        EXPECT_STREQ("Music", error.GetFile());
    }
    EXPECT_EQ(CMusic::kNone, music.GetState());
    try {
        music.Load("res.pak/music/missing.xm");
        FAIL() << "a missing module loaded";
    } catch (const reride::Exception& error) {
        EXPECT_NE(std::string(error.GetMessage()).find("res.pak/music/missing.xm"), std::string::npos);
    }
}

TEST_F(MusicChannel, InitOpensTheConfiguredDevice)
{
    reride::Config settings;
    settings.SetInt("sounddevice", 2);
    // Points at a local object, so it has to be cleared before the test returns; the checks in
    // between are EXPECTs, which do not leave early.
    g_settings = &settings;
    CMusic music;
    EXPECT_EQ(0, music.Init(nullptr, 48000));
    const std::vector<std::string> expected = {"BASS_Init(2, 48000, 80)", "BASS_Start()", "BASS_SetVolume(100)"};
    EXPECT_EQ(expected, qmtest::Bass().calls);
    qmtest::Bass().initResult = false;
    EXPECT_EQ(CMusic::kInitFailed, music.Init(nullptr, 44100));
    g_settings = nullptr;
}

} // namespace
