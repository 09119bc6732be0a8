// The intro and the outro on the recording device with the recording sound
// library: loading or skipping their demos, the three ways the intro ends,
// the outro's fade and length, and what each leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Cleanup.h"
#include "Globals.h"
#include "Intro.h"
#include "Jukebox.h"
#include "Music.h"
#include "Timer.h"
#include "reride/Debug.h"
#include "reride/Package.h"
#include "support/FakeBass.h"
#include "support/RecordingDevice.h"
#include "support/SkinSection.h"
#include "support/TempDir.h"

namespace {

// One "hum" object that draws (one fan) every frame; music that must be ignored.
std::string Script(int endFrame)
{
    // The end frame decides how a run goes: 0 makes the demo over on its first playing step, while
    // 60000 outlasts the tests that use it. The music attribute names a file the fixture never
    // writes.
    return "<DEMO><CONFIG endframe=\"" + std::to_string(endFrame) +
           "\" music=\"res.pak/nothing.ogg\"/>"
           "<SCENEOBJECT type=\"hum\" name=\"h\"><TRACK name=\"active\" ID=\"i\"><KEY P=\"0\" val=\"1\"/></TRACK>"
           "</SCENEOBJECT></DEMO>";
}

// The path must match the module that SetUp writes into the package folder. With a single entry,
// the intro test can expect exactly one BASS_MusicLoad.
const char* kOneSong = R"(<music><info number="1"/><file len="10" skip="4">res.pak/song.xm</file></music>)";

// Owns the music, timer and jukebox and publishes them through the globals, since CIntro and
// CCleanup are handed only the device. The tests write scripts, build a state and call Step by
// hand. GetState gives 1 while the demo plays and 2 once it is over or skipped; g_stateIndex shows
// the hand-over one Step later.
class IntroOutro : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_.Write("res.pak/song.xm", "module");
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        qmtest::Bass().Reset();
        g_music = &music_;
        g_timer = &timer_;
        g_jukebox = &jukebox_;
        g_skipIntro = false;
        g_stateIndex = 0;
        ASSERT_TRUE(jukebox_.Init(qmtest::SkinSection(kOneSong, skinxml::ReadMusic)));
        // The fixture keeps the reference that new gives and returns it in TearDown through
        // Release, never delete.
        device_ = new qmtest::RecordingDevice();
    }
    // The globals point at members that die with this fixture, so they must be cleared before the
    // next test builds its own.
    void TearDown() override
    {
        device_->Release();
        jukebox_.Clear();
        g_music = nullptr;
        g_timer = nullptr;
        g_jukebox = nullptr;
        g_skipIntro = false;
        g_stateIndex = 0;
        reride::Package::SetLocation("");
    }
    void WriteScript(const char* which, const std::string& text)
    {
        dir_.Write(std::string("res.pak/") + which + "/demo.xml", text);
    }
    // Counts since the device's last ClearCalls, so a loop that compares frames per case has to
    // clear first.
    size_t Frames() const { return device_->Count("Present"); }
    size_t Drawn() const { return device_->Count("DrawPrimitive"); }

    qmtest::TempDir dir_;
    CMusic music_;
    CTimer timer_;
    CJukebox jukebox_;
    qmtest::RecordingDevice* device_ = nullptr;
};

TEST_F(IntroOutro, MissingOrBrokenScriptsSkipTheDemo)
{
    // The null entry must stay first: no script exists yet then, and nothing removes the ones that
    // later rounds write.
    const char* broken[] = {nullptr, "<DEMO><CONFIG", "<NOTADEMO/>", "<DEMO><CONFIG/></DEMO>"};
    for (const char* text : broken) {
        const std::string what = text ? text : "(no script)";
        if (text) {
            WriteScript("intro", text);
            WriteScript("outro", text);
        }
        qmtest::Bass().Reset();
        // The previous round's outro left 2 here, which would spoil the check that the first Step
        // changes nothing.
        g_stateIndex = 0;
        CIntro intro(device_);
        // Skipping takes two steps: the first finds no usable demo and only moves the state to 2,
        // the second hands over.
        EXPECT_TRUE(intro.Step()) << what;
        EXPECT_EQ(2, intro.GetState()) << what;
        EXPECT_EQ(0, g_stateIndex) << what;
        EXPECT_TRUE(intro.Step()) << what;
        EXPECT_EQ(1, g_stateIndex) << what; // the jukebox, with no song started
        EXPECT_EQ(0u, qmtest::Bass().Count("BASS_MusicPlay")) << what;

        CCleanup outro(device_);
        EXPECT_TRUE(outro.Step()) << what;
        EXPECT_EQ(2, outro.GetState()) << what;
        EXPECT_FALSE(outro.Step()) << what; // the end of the program
        EXPECT_EQ(2, g_stateIndex) << what;
        EXPECT_EQ(1u, qmtest::Bass().Count("BASS_Free")) << what;
    }
    // The device is not cleared between rounds, so this covers both states in all four.
    EXPECT_EQ(0u, Frames());
}

TEST_F(IntroOutro, IntroStartsTheFirstSongWithItsClockAndIgnoresTheScriptsMusic)
{
    WriteScript("intro", Script(60000));
    CIntro intro(device_);
    ASSERT_TRUE(intro.Step());
    EXPECT_EQ(1, intro.GetState());
    EXPECT_FALSE(jukebox_.stopped);
    // The song is loaded by the play list, then restarted from its start when
    // the demo's clock starts.
    EXPECT_EQ(1u, qmtest::Bass().Count("BASS_MusicLoad"));
    const auto& calls = qmtest::Bass().calls;
    ASSERT_FALSE(calls.empty());
    // Checking the last call also proves that nothing touched the sound library after the restart.
    EXPECT_EQ("BASS_MusicPlayEx(1, 0, -1, 1)", calls.back());
    ASSERT_TRUE(intro.Step());
    // Two steps give one frame, because the step that loads the demo presents nothing.
    EXPECT_EQ(1u, Frames());
    EXPECT_EQ(1u, Drawn());
}

TEST_F(IntroOutro, IntroEndsAtTheEarliestOfScriptSongAndSkipKey)
{
    struct Case {
        const char* what;
        int endFrame;
        // The order sits in the low 16 bits and the row above it. Since << binds tighter than |, 6
        // | 127u << 16 is 6 + 127 * 65536 = 8323078.
        uint32_t position; // order | row << 16
        bool skip;
        // 3 is the loop's limit and stands for an intro that is still running; a smaller number
        // means it ended.
        size_t frames;     // presented before the hand-over
    };
    const Case cases[] = {
        {"script over at once: that frame is not shown", 0, 0, false, 0},
        {"order 6 past row 126: that frame is still shown", 60000, 6 | 127u << 16, false, 1},
        {"order 6 at row 126 runs on", 60000, 6 | 126u << 16, false, 3},
        {"order 7 runs on", 60000, 7 | 127u << 16, false, 3},
        {"skip key: no further frame", 60000, 0, true, 0},
    };
    for (const Case& c : cases) {
        WriteScript("intro", Script(c.endFrame));
        device_->ClearCalls();
        g_stateIndex = 0;
        g_skipIntro = c.skip;
        CIntro intro(device_);
        ASSERT_TRUE(intro.Step()) << c.what;
        // Set after the loading step, so the playing steps below read this case's position and not
        // the one left by the case before.
        qmtest::Bass().position = c.position;
        // Stops as soon as the state leaves 1. For order 6 at row 127 that is after one turn, with
        // its frame already presented.
        for (int turn = 0; turn < 3 && intro.GetState() == 1; ++turn)
            EXPECT_TRUE(intro.Step()) << c.what;
        EXPECT_EQ(c.frames, Frames()) << c.what;
        // Every scene opened is closed, even the one not shown.
        EXPECT_EQ(device_->Count("BeginScene"), device_->Count("EndScene")) << c.what;
        if (c.frames < 3) {
            EXPECT_EQ(2, intro.GetState()) << c.what;
            EXPECT_TRUE(intro.Step()) << c.what;
            EXPECT_EQ(1, g_stateIndex) << c.what;
        }
        g_skipIntro = false;
    }
}

TEST_F(IntroOutro, HiddenIntroAndOutroHandOverOnTimeWithoutDrawing)
{
    // Adding up the four counts lets a single comparison with 0 catch drawing of either kind,
    // scenes and clears included.
    auto drawing = [this] {
        return device_->Count("Draw") + device_->Count("Present") + device_->Count("BeginScene") +
               device_->Count("Clear");
    };
    struct Case {
        const char* what;
        int endFrame;
        uint32_t position;
        bool handsOver;
    };
    const Case cases[] = {
        {"at the song's mark", 60000, 6 | 127u << 16, true},
        {"when the script is over", 0, 0, true},
        {"before either, it runs on", 60000, 6 | 126u << 16, false},
    };
    for (const Case& c : cases) {
        WriteScript("intro", Script(c.endFrame));
        g_stateIndex = 0;
        CIntro intro(device_);
        ASSERT_TRUE(intro.Step(false)) << c.what;
        // Clearing after the loading step leaves only the calls of the playing and hand-over steps
        // to be counted.
        device_->ClearCalls();
        qmtest::Bass().position = c.position;
        EXPECT_TRUE(intro.Step(false)) << c.what;
        // The step before this one reaches the end and this one hands over, so g_stateIndex is 1
        // only after both.
        EXPECT_TRUE(intro.Step(false)) << c.what;
        EXPECT_EQ(c.handsOver ? 1 : 0, g_stateIndex) << c.what;
        EXPECT_EQ(0u, drawing()) << c.what;
    }

    WriteScript("outro", Script(60000));
    timer_.Set(100.0f);
    CCleanup outro(device_);
    ASSERT_TRUE(outro.Step(false));
    device_->ClearCalls();
    // 15.5 s after the outro's start at 100, just past its length of 15 s.
    timer_.Set(115.5f);
    EXPECT_TRUE(outro.Step(false));
    EXPECT_FALSE(outro.Step(false)); // the program ends on time
    // Counted since SetUp, so it also shows that the intros in the loop above left the sound
    // library open.
    EXPECT_EQ(1u, qmtest::Bass().Count("BASS_Free"));
    EXPECT_EQ(0u, drawing());
}

TEST_F(IntroOutro, OutroFadesWithinTwoSecondsAndEndsAfterFifteen)
{
    WriteScript("outro", Script(1000)); // shorter than the outro: it runs on
    // The fade is linear from this volume to nothing in two seconds: 80 * (1 - 1.0 / 2) = 40 after
    // one second and 80 * (1 - 1.5 / 2) = 20 after one and a half.
    qmtest::Bass().volume = 80;
    timer_.Set(100.0f);
    CCleanup outro(device_);
    ASSERT_TRUE(outro.Step());
    ASSERT_EQ(1, outro.GetState());
    struct Turn {
        float seconds;
        const char* volumeSet; // the last BASS_SetVolume, or null when none is new
    };
    const Turn turns[] = {
        {0.0f, "BASS_SetVolume(80)"}, {1.0f, "BASS_SetVolume(40)"}, {1.5f, "BASS_SetVolume(20)"},
        {2.0f, nullptr},              {3.0f, nullptr},              {15.0f, nullptr},
    };
    for (const Turn& t : turns) {
        // Each turn is judged alone; without this, a volume call from an earlier turn would hide
        // that none is made from 2 s on.
        qmtest::Bass().calls.clear();
        timer_.Set(100.0f + t.seconds);
        EXPECT_TRUE(outro.Step()) << t.seconds;
        EXPECT_EQ(t.volumeSet ? 1u : 0u, qmtest::Bass().Count("BASS_SetVolume")) << t.seconds;
        if (t.volumeSet) {
            EXPECT_EQ(t.volumeSet, qmtest::Bass().calls.back()) << t.seconds;
        }
        EXPECT_EQ(1, outro.GetState()) << t.seconds;
    }
    // Guards the table: its last row has to stay at exactly 15 s, where the outro must still be
    // playing, so that the end is tested strictly after it.
    EXPECT_EQ(turns[5].seconds, 15.0f);
    timer_.Set(115.5f);
    EXPECT_TRUE(outro.Step()); // past 15 s: the last frame is still drawn
    EXPECT_EQ(2, outro.GetState());
    // Six turns and the one past the limit; neither the loading step nor the final one presents a
    // frame.
    EXPECT_EQ(7u, Frames());
    EXPECT_FALSE(outro.Step());
    EXPECT_EQ(2, g_stateIndex);
    EXPECT_EQ(1u, qmtest::Bass().Count("BASS_Free"));
}

TEST_F(IntroOutro, ADemoStillPlayingGoesWithItsStateObjectsFirst)
{
    // The probe plug-in logs its objects' release and deletion and its own
    // unloading.
    const std::string log = dir_.Path() + "/quill.log";
    ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false));
    const std::string script = "<DEMO><CONFIG endframe=\"60000\"><IMPORT><DLL name=\"qmtest_DemoProbe\"/></IMPORT>"
                               "</CONFIG><SCENEOBJECT type=\"probe\" name=\"p\"/></DEMO>";
    WriteScript("intro", script);
    WriteScript("outro", script);
    for (int which = 0; which < 2; ++which) {
        // Held through the base class, so both states go through the same steps and reset()
        // destroys them by way of CReceiver.
        std::unique_ptr<CReceiver> state;
        if (which == 0)
            state = std::make_unique<CIntro>(device_);
        else
            state = std::make_unique<CCleanup>(device_);
        ASSERT_TRUE(state->Step());
        ASSERT_EQ(1, state->GetState());
        ASSERT_TRUE(state->Step());
        state.reset(); // the window closed while the demo played
        const std::string text = qmtest::ReadFileText(log);
        // Each search starts where the one before matched, so the three checks prove the order as
        // well as the presence. If one text is missing, the later searches start at npos and fail
        // too.
        const size_t released = text.find("probe p released, device refs 1");
        const size_t deleted = text.find("probe p deleted", released);
        const size_t unloaded = text.find("probe library unloaded", deleted);
        EXPECT_NE(std::string::npos, released) << which << text;
        EXPECT_NE(std::string::npos, deleted) << which << text;
        EXPECT_NE(std::string::npos, unloaded) << which << text;
        ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false)); // a fresh log for the next state
    }
}

} // namespace
