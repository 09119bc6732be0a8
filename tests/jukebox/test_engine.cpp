// The jukebox state: loading the skin, the panel's controls frame by frame,
// the time display, and leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Engine.h"
#include "Font.h"
#include "Globals.h"
#include "IndicatorFX.h"
#include "InfoFX.h"
#include "Input.h"
#include "Jukebox.h"
#include "Music.h"
#include "Timer.h"
#include "reride/Debug.h"
#include "reride/Exception.h"
#include "reride/Package.h"
#include "support/FakeBass.h"
#include "support/MiniSkin.h"
#include "support/RecordingDevice.h"
#include "support/ScriptedMouse.h"
#include "support/TempDir.h"

namespace {

// Drives a whole CEngine against a recording device, a fake sound library and scripted mouse
// input, then checks the recorded calls and the engine's own state. SetUp points the program's
// globals at the fixture's members. A test then calls Load, which writes a skin and takes the
// loading step, and usually Run, which starts track 0 and steps on to Running. From there each
// Frame feeds one mouse movement and takes one step. Tests that change the skin or the settings
// must do so before Load.
class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        reride::Package::SetLocation(dir_.Path() + "/res.pak");
        qmtest::Bass().Reset();
        dinput::SetMouseSource(&mouse_);
        g_settings = &settings_;
        g_timer = &timer_;
        g_input = &input_;
        g_music = &music_;
        g_jukebox = &jukebox_;
        g_stateIndex = kStateJukebox;
        timer_.Set(5.0f);
        device_ = new qmtest::RecordingDevice();
    }
    // The engine goes first, while the device and the globals it was built on are still there. The
    // globals point at members of this fixture, so they must be null before it is destroyed.
    void TearDown() override
    {
        engine_.reset();
        device_->Release();
        jukebox_.Clear();
        input_.Release();
        g_settings = nullptr;
        g_timer = nullptr;
        g_input = nullptr;
        g_music = nullptr;
        g_jukebox = nullptr;
        g_stateIndex = 0;
        dinput::SetMouseSource(nullptr);
        reride::Package::SetLocation("");
    }

    // Writes the skin and runs the engine through Loading (and on to Running).
    void Load(const qmtest::MiniSkin& skin = qmtest::MiniSkin())
    {
        // The skin goes where SetUp pointed the package location, so it must be written before the
        // first step, which does the reading. A broken skin makes that step throw, and the
        // exception passes through to the caller.
        skin.Write(dir_.Path() + "/res.pak");
        engine_ = std::make_unique<CEngine>(device_);
        ASSERT_TRUE(engine_->Step());
        ASSERT_EQ(CEngine::kSetup, engine_->GetState());
    }
    void Run()
    {
        // Needs a loaded engine. Playing track 0 here gives tests a known current track, which the
        // wrap-around checks on previous and next rely on.
        jukebox_.Play(0);
        ASSERT_TRUE(engine_->Step()); // Setup
        ASSERT_TRUE(engine_->Step()); // Start
        ASSERT_EQ(CEngine::kRunning, engine_->GetState());
    }
    // One Running frame after the mouse moved to (x, y) with the left button as given.
    void Frame(int x, int y, bool left)
    {
        // The script holds movements, not positions, so the target is turned into a difference
        // from where the input now stands: from x 150 to x 70 it pushes -80. A failed assertion
        // here ends only this helper, not the test that called it.
        mouse_.script.push_back({x - input_.x, y - input_.y, left ? 1u : 0u});
        ASSERT_TRUE(engine_->Step());
    }
    // The label the device gave the picture loaded from a file.
    std::string ImageOf(const std::string& file) const
    {
        // The comma and space after the name make the whole file name match. The label is what
        // follows the arrow in the recorded line, and the result is empty when the file was not
        // loaded.
        const std::vector<std::string> loads = device_->Matching("LoadImage(" + file + ", ");
        return loads.empty() ? "" : loads.front().substr(loads.front().find("-> ") + 3);
    }
    // Turns a failed load into the place named by the exception, so a table of broken skins can be
    // compared as plain strings. A skin that loads after all gives "(loaded)", which matches no
    // expected place.
    std::string ExceptionWhere(const qmtest::MiniSkin& skin)
    {
        try {
            Load(skin);
        } catch (const reride::Exception& error) {
            return error.GetWhere();
        }
        return "(loaded)";
    }

    // Members are destroyed in reverse order, so the directory outlives everything declared below
    // it. The device is a plain pointer because its lifetime ends with Release in TearDown, not
    // with delete.
    qmtest::TempDir dir_;
    qmtest::ScriptedMouse mouse_;
    reride::Config settings_;
    CTimer timer_;
    CDirectInput input_;
    CMusic music_;
    CJukebox jukebox_;
    qmtest::RecordingDevice* device_ = nullptr;
    std::unique_ptr<CEngine> engine_;
};

TEST_F(Panel, LoadingReadsEverySectionInAnyOrder)
{
    Load();
    EXPECT_EQ(9u, engine_->GetButtons().size());
    EXPECT_EQ(2u, engine_->GetFonts().size());
    EXPECT_EQ(345.0f, engine_->GetKnob()->angle); // full volume
    EXPECT_EQ(2, jukebox_.GetTrackCount());
    EXPECT_EQ(0u, device_->Count("LoadImage(res.pak/backgrnd_nofx.jpg")); // effects on
    EXPECT_EQ(1u, device_->Count("LoadTexture(res.pak/glass1.png, 1)"));
    // Compares the full list of calls on this shader, so an extra, missing or reordered state call
    // fails as well as a wrong argument.
    const std::vector<std::string> shader = device_->Matching("shader#1.");
    const std::vector<std::string> expected = {"shader#1.SetColorOp(0, 1)",      "shader#1.SetAlphaOp(0, 1)",
                                               "shader#1.SetColorArgs(0, 2, 0)", "shader#1.SetAlphaArgs(0, 2, 0)",
                                               "shader#1.SetFilters(0, 2, 2, 0)", "shader#1.SetBlendFactors(4, 5)"};
    EXPECT_EQ(expected, shader);
}

TEST_F(Panel, StillBackgroundOnlyWithoutEffects)
{
    // Set before Load because the still picture is chosen while loading. Without this key the
    // effects count as on, as the test above relies on.
    settings_.SetInt("enable_fx", 0);
    Load();
    EXPECT_EQ(1u, device_->Count("LoadImage(res.pak/backgrnd_nofx.jpg, 0)"));
    const std::string background = ImageOf("res.pak/backgrnd_nofx.jpg");
    Run();
    // Drops the calls made by loading and starting, so the list begins with the frame under test.
    device_->ClearCalls();
    Frame(0, 0, false);
    // First, and in the flat layer: no 3D, no depth clear.
    const std::vector<std::string> first{"BeginOverlay()", "DrawImage(1, " + background + ", 0, 0)"};
    // Fatal on purpose: the comparison below copies the first two calls and would run past the end
    // of a shorter list.
    ASSERT_GE(device_->Calls().size(), first.size());
    EXPECT_EQ(first, std::vector<std::string>(device_->Calls().begin(), device_->Calls().begin() + 2));
    EXPECT_EQ(0u, device_->Count("Clear("));
}

TEST_F(Panel, BrokenSkinsNameTheSection)
{
    struct Case {
        const char* section;
        std::string xml; // empty: the section is removed
        const char* where;
    };
    const std::string longName(260, 'x');
    // Each case breaks one rule: a missing section, fewer entries than the count says, a missing
    // attribute, an overlong file name, a knob whose smallest and largest angle are equal, a font
    // ord of 1 where the count is 1, or a font without a charset. That last one is reported by
    // BitmapFont itself, not by the section's loader.
    const std::vector<Case> cases = {
        {"buttons", "", "CEngine::LoadButtons"},
        {"knob", "", "CEngine::LoadKnob"},
        {"fonts", "", "CEngine::LoadFonts"},
        {"music", "", "CJukebox::Init"},
        {"buttons", R"(<buttons><info number="2" colorkey="0"/><entry bltx="1" blty="1" xs="1" ys="1" xe="2" ye="2" map="0"/></buttons>)",
         "CEngine::LoadButtons"},
        {"buttons", R"(<buttons><info number="1" colorkey="0"/><entry bltx="1" blty="1" xs="1" ys="1" ye="2" map="0"/></buttons>)",
         "CEngine::LoadButtons"},
        {"buttons", R"(<buttons><info number="1" colorkey="0"/><entry bltx="1" blty="1" xs="1" ys="1" xe="2" ye="2" map="0"><glow>)" +
                        longName + "</glow></entry></buttons>",
         "CEngine::LoadButtons"},
        {"knob", R"(<knob><info centerx="1" centery="1" radius="1" anglemin="15" anglemax="345" numimages="2" bltx="0" blty="0" colorkey="0"/><entry>res.pak/knob0.png</entry></knob>)",
         "CEngine::LoadKnob"},
        {"knob", R"(<knob><info centerx="1" centery="1" radius="1" anglemin="90" anglemax="90" numimages="1" bltx="0" blty="0" colorkey="0"/><entry>res.pak/knob0.png</entry></knob>)",
         "CEngine::LoadKnob"},
        {"fonts", R"(<fonts><info number="1"/><entry ord="1" spw="1" spc="1"><file>res.pak/font0.png</file><charset>a</charset></entry></fonts>)",
         "CEngine::LoadFonts"},
        {"fonts", R"(<fonts><info number="1"/><entry ord="0" spw="1" spc="1"><file>res.pak/font0.png</file></entry></fonts>)",
         "BitmapFont"},
    };
    for (const Case& c : cases) {
        // Starts from a complete skin each time, so only the section named by the case can be at
        // fault.
        qmtest::MiniSkin skin;
        if (c.xml.empty())
            skin.sections.erase(c.section);
        else
            skin.sections[c.section] = c.xml;
        EXPECT_EQ(c.where, ExceptionWhere(skin)) << c.section << ": " << c.xml;
    }
}

TEST_F(Panel, AMissingAttributeIsLoggedWithFileElementAndAttribute)
{
    // The dialog's text stays short; the log says where.
    const std::string log = dir_.Path() + "/quill.log";
    ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false));
    qmtest::MiniSkin skin;
    skin.sections["buttons"] =
        R"(<buttons><info number="1" colorkey="0"/><entry bltx="1" blty="1" xs="1" ys="1" ye="2" map="0"/></buttons>)";
    try {
        Load(skin);
        // ADD_FAILURE lets the test run on, where FAIL would return from it and leave the log file
        // set for the tests that follow.
        ADD_FAILURE() << "loaded";
    } catch (const reride::Exception& error) {
        EXPECT_STREQ("Configuration file couldn't be parsed", error.GetMessage());
    }
    reride::SetDebugFile(nullptr, false);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searched in two pieces so that the line number between them may change with the skin's
    // layout.
    EXPECT_NE(std::string::npos, text.find("settings.xml: <settings><buttons><entry> (line ")) << text;
    EXPECT_NE(std::string::npos, text.find("): attribute \"xe\" is missing")) << text;
}

TEST_F(Panel, AnEntryPastTheCountIsLoggedButDoesNotStopThePanel)
{
    // The player takes as many entries as the count says; a broken one past
    // them is reported in the log and left alone.
    const std::string log = dir_.Path() + "/quill.log";
    ASSERT_TRUE(reride::SetDebugFile(log.c_str(), false));
    qmtest::MiniSkin skin;
    std::string& buttons = skin.sections["buttons"];
    // Goes in just before the closing tag, so it follows the entries that are counted, while the
    // count itself stays as it was. The entry has only bltx, and blty is the attribute reported as
    // missing.
    buttons.insert(buttons.rfind("</buttons>"), "\n<entry bltx=\"1\"/>");
    Load(skin);
    reride::SetDebugFile(nullptr, false);
    EXPECT_EQ(9u, engine_->GetButtons().size());
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("settings.xml: <settings><buttons><entry> (line ")) << text;
    EXPECT_NE(std::string::npos, text.find("): attribute \"blty\" is missing")) << text;
}

TEST_F(Panel, UnreadableSettingsFileIsAParseError)
{
    qmtest::MiniSkin().Write(dir_.Path() + "/res.pak");
    // The first text is cut off and not well-formed; the second is well-formed but has the wrong
    // root element. Both must end in the same parse error.
    for (const char* text : {"<settings><buttons>", "<other/>"}) {
        dir_.Write("res.pak/settings.xml", text);
        // A new engine for each text, since the previous one was left in the middle of its loading
        // step by the exception.
        engine_ = std::make_unique<CEngine>(device_);
        try {
            engine_->Step();
            FAIL() << text;
        } catch (const reride::Exception& error) {
            EXPECT_STREQ("CEngine::Init - XML Parse", error.GetWhere());
            EXPECT_STREQ("Engine", error.GetFile());
        }
    }
}

TEST_F(Panel, ButtonWithoutPicturesAndPartialButtonRows)
{
    qmtest::MiniSkin skin;
    skin.sections["buttons"] = R"(<buttons><info number="1" colorkey="16711935"/>
        <entry bltx="20" blty="400" xs="20" ys="400" xe="49" ye="429" map="0"><glow/></entry></buttons>)";
    Load(skin);
    // The empty glow element must be taken as having no picture, rather than lead to an attempt to
    // load one.
    EXPECT_EQ(0u, device_->Count("LoadImage(res.pak/glow.png"));
    Run();
    Frame(30, 410, true); // press "previous", the only button
    Frame(30, 410, false);
    EXPECT_EQ(1, jukebox_.current); // previous from track 0 wraps to the last
}

TEST_F(Panel, ClickActsOnceWhenThePressEnds)
{
    Load();
    Run();
    const int play = 3; // play at x 140..169, y 400..429
    // Run has already started a track, so the record is emptied to count only what the click does.
    qmtest::Bass().calls.clear();
    Frame(150, 410, false);
    EXPECT_EQ(Button::kHover, engine_->GetButtons()[play]->state);
    Frame(150, 410, true);
    EXPECT_EQ(Button::kHeld, engine_->GetButtons()[play]->state);
    EXPECT_EQ(0u, qmtest::Bass().Count("BASS_MusicPlay"));
    Frame(150, 410, false);
    EXPECT_EQ(1u, qmtest::Bass().Count("BASS_MusicPlay")); // in the frame of the release
    Frame(150, 410, false);
    EXPECT_EQ(1u, qmtest::Bass().Count("BASS_MusicPlay"));

    // Pressed outside, dragged in: held without a click; dragged off: a click.
    const int stop = 1; // x 60..89
    // The button goes down away from any control, and the pointer reaches stop only in the next
    // frame.
    Frame(10, 300, true);
    Frame(70, 410, true);
    EXPECT_EQ(Button::kHeld, engine_->GetButtons()[stop]->state);
    EXPECT_TRUE(jukebox_.stopped == false);
    // The mouse button is still down here: leaving the control is enough to end the press and
    // count as the click.
    Frame(10, 300, true);
    EXPECT_TRUE(jukebox_.stopped);
    EXPECT_EQ(CIndicatorFX::kStopped, engine_->GetIndicators()->GetState());
}

TEST_F(Panel, KnobTurnsTheVolume)
{
    Load();
    Run();
    struct Case {
        int x, y;
        float angle;
        uint32_t volume;
    };
    // Centre (540, 300), radius 40; range 15..345.
    const Case cases[] = {
        {510, 300, 90.0f, 22},   // left of the centre
        {540, 270, 180.0f, 50},  // above
        {570, 300, 270.0f, 77},  // right
        {545, 330, 345.0f, 100}, // just right of straight down: clamped to the maximum
        {535, 330, 15.0f, 0},    // just left of straight down: clamped to the minimum
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count of one also shows that a single frame sets the
        // volume no more than once.
        qmtest::Bass().calls.clear();
        Frame(c.x, c.y, true);
        EXPECT_NEAR(c.angle, engine_->GetKnob()->angle, 0.01f) << c.x << "," << c.y;
        EXPECT_EQ(1u, qmtest::Bass().Count("BASS_SetVolume(" + std::to_string(c.volume) + ")")) << c.x << "," << c.y;
    }
    // The last case left the angle at 15, so that is the value that must survive.
    Frame(540, 300, true); // the very centre has no direction: nothing changes
    EXPECT_NEAR(15.0f, engine_->GetKnob()->angle, 0.01f);
    Frame(0, 0, false);

    // A turn sets the volume once: the frames after it, the button let go
    // over the knob or away from it, leave the volume alone.
    for (const auto& [x, y] : {std::pair{540, 270}, std::pair{0, 0}}) {
        // Two held frames turn the knob from 90 to 270 degrees. Releasing at (540, 270) would mean
        // 180 degrees and volume 50 if the release still turned it, so any late call would show
        // up.
        Frame(510, 300, true);
        Frame(570, 300, true);
        qmtest::Bass().calls.clear();
        Frame(x, y, false);
        Frame(x, y, false);
        EXPECT_EQ(0u, qmtest::Bass().Count("BASS_SetVolume")) << x << "," << y;
    }
}

TEST_F(Panel, KnobPictureRoundsHalfUp)
{
    // A knob on its own, without the engine or a device. Five pictures over 0 to 100 degrees lie
    // 25 apart, so the picture changes halfway between them: 12.4 / 25 is 0.496 and stays at 0,
    // while 12.5 / 25 is 0.5 and becomes 1. At 100 the index stops at 4, the last picture.
    CKnob knob;
    knob.Create(nullptr, 5, 0, 0);
    knob.minAngle = 0.0f;
    knob.maxAngle = 100.0f;
    const std::pair<float, int> cases[] = {{0.0f, 0}, {12.4f, 0}, {12.5f, 1}, {50.0f, 2}, {87.5f, 4}, {100.0f, 4}};
    for (const auto& [angle, index] : cases) {
        knob.angle = angle;
        EXPECT_EQ(index, knob.ImageIndex()) << angle;
    }
}

TEST_F(Panel, TimeDisplayShowsMinutesAndSeconds)
{
    Load();
    Run();
    BitmapFont* font = engine_->GetFonts()[1];
    const std::pair<float, const char*> cases[] = {{0.0f, "00:00"}, {60.0f, "01:00"}, {125.5f, "02:05"}};
    for (const auto& [elapsed, text] : cases) {
        // The start time is kept in ticks and the timer is set in seconds, hence the division.
        // With 125.5 seconds elapsed the display must read 02:05, the half second dropped.
        timer_.Set(static_cast<double>(jukebox_.startTime) / CTimer::kTicksPerSecond + elapsed);
        jukebox_.nextTick = -1.0f; // a new second is due
        Frame(0, 0, false);
        // The expected picture is printed with the panel's own font into a cleared bitmap of the
        // same size, so the comparison covers the text and the background around it.
        reride::Bitmap expected(128, 16, reride::PixelFormat::ARGB8888());
        expected.Clear(0);
        font->PrintText(expected, 0, 0, text);
        const reride::Bitmap& shown = *engine_->GetTimeBitmap();
        // Counting the differing pixels gives one failure per time instead of one for every pixel.
        int differences = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 128; ++x)
                differences += shown.GetPixel(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(0, differences) << text;
    }
}

TEST_F(Panel, BurstSquareFiresOnce)
{
    Load();
    Run();
    // Holding the button over the square must do nothing yet; the burst starts in the frame of the
    // release.
    Frame(570, 30, true);
    EXPECT_FALSE(engine_->HasBurst());
    Frame(570, 30, false);
    EXPECT_TRUE(engine_->HasBurst());
}

TEST_F(Panel, FrameDrawsBackgroundPanelGlassPointerAndFadeInOrder)
{
    Load();
    // The labels come from calls recorded during loading, so they must be looked up before
    // ClearCalls discards them.
    const std::string cursor = ImageOf("res.pak/cursor.png");
    const std::string panel = ImageOf("res.pak/main_panel.png");
    const std::string created = device_->Matching("CreateImage(128x16, 0)").front();
    const std::string timeImage = created.substr(created.find("-> ") + 3);
    Run();
    device_->ClearCalls();
    Frame(100, 100, false);
    const std::vector<std::string>& calls = device_->Calls();
    // Gives the position of the first matching call at or after the starting one, or the size of
    // the list when there is none.
    auto find = [&](const std::string& line, size_t from = 0) {
        return static_cast<size_t>(std::find(calls.begin() + from, calls.end(), line) - calls.begin());
    };
    const size_t liquid = find("SetOrthoProjection(-1, 1, 1, -1, -1, 1)");
    const size_t morph = find("SetPerspective(0.785, 1.33333, 1, 100)");
    const size_t panelDraw = find("DrawImage(1, " + panel + ", 0, 0)");
    const size_t time = find("DrawImage(1, " + timeImage + ", 332, 95)");
    // Searched from the panel's drawing onwards, so that an earlier use of the same projection is
    // not taken for the glass.
    const size_t glass = find("SetOrthoProjection(0, 640, 0, 480, -1, 1)", panelDraw);
    const size_t glassEnd = find("EndScene()", glass);
    const size_t pointer = find("DrawImage(1, " + cursor + ", 100, 100)");
    const size_t fade = find("SetOrthoProjection(0, 1, 1, 0, -1, 1)");
    const std::vector<size_t> order = {liquid, morph, panelDraw, glass, pointer, fade};
    // Each position must be smaller than the next, and the last must lie inside the list. Together
    // these also prove that every call was found, since a missing one has the list's size as its
    // position.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_LT(fade, calls.size());
    EXPECT_LT(time, glass);
    size_t glassQuads = 0;
    // Counts only up to the end of the glass scene, so quads drawn later in the frame are left
    // out.
    for (size_t i = glass; i < glassEnd && i < calls.size(); ++i)
        glassQuads += calls[i] == "DrawPrimitive(6, 256, 4, data)";
    EXPECT_EQ(2u, glassQuads);
    EXPECT_EQ(1u, device_->Count("DrawPrimitive(6, 1, 4, data)")); // the fade
    EXPECT_EQ(1u, device_->Count("Clear(2)"));
    EXPECT_EQ("Present(1)", calls.back());
    EXPECT_TRUE(engine_->IsFadingIn());
    // Moves the clock past the one second fade; the next frame is the one that notices.
    timer_.Set(timer_.Seconds() + 1.5f);
    Frame(100, 100, false);
    EXPECT_FALSE(engine_->IsFadingIn()); // one second of timer time
}

TEST_F(Panel, HiddenFramesDrawNothingButThePlayListGoesOn)
{
    Load();
    Run();
    Frame(100, 100, false);
    // Adds up every kind of call that would put something on screen, including calls made on image
    // objects, so one zero covers the whole hidden stretch.
    auto drawing = [this] {
        size_t calls = 0;
        for (const char* prefix : {"Draw", "Present", "Clear", "BeginScene", "EndScene", "image#", "SetOrtho"})
            calls += device_->Count(prefix);
        return calls;
    };
    device_->ClearCalls();
    // The song ends while hidden: the next one starts and the texts follow.
    qmtest::Bass().active = BASS_ACTIVE_STOPPED;
    // The script is filled by hand because Frame always takes a shown step; passing false to Step
    // is what makes it hidden.
    mouse_.script.push_back({0, 0, 0u});
    ASSERT_TRUE(engine_->Step(false));
    // Set back to playing before the next steps, otherwise the song would seem to end again and
    // the track would change a second time.
    qmtest::Bass().active = BASS_ACTIVE_PLAYING;
    EXPECT_EQ(1, jukebox_.current);
    EXPECT_EQ(1, engine_->GetText(CEngine::kTitleText)->GetTargetPage());
    // A click on next, pressed and released while hidden, changes the track
    // without the stopped indicator's flash.
    const int next = 4;
    const Button& button = *engine_->GetButtons()[next];
    const int x = button.hotX + 5;
    const int y = button.hotY + 5;
    mouse_.script.push_back({x - input_.x, y - input_.y, 1u});
    ASSERT_TRUE(engine_->Step(false));
    mouse_.script.push_back({0, 0, 0u});
    ASSERT_TRUE(engine_->Step(false));
    // Next from track 1, the last of two, wraps round to track 0.
    EXPECT_EQ(0, jukebox_.current);
    EXPECT_EQ(0u, drawing());

    // Shown again: the very next step draws the whole frame.
    Frame(100, 100, false);
    // The record was last emptied before the hidden steps, so exactly one of each call means that
    // only this frame was drawn.
    EXPECT_EQ(1u, device_->Count("Present(1)"));
    EXPECT_EQ(1u, device_->Count("Clear(2)"));
}

TEST_F(Panel, LeavingReleasesAndHandsOver)
{
    Load();
    Run();
    engine_->SetState(CEngine::kLeaving);
    // The leaving step still returns true: the handover is made through the global state index,
    // while the buttons and fonts are already released.
    EXPECT_TRUE(engine_->Step());
    EXPECT_EQ(kStateOutro, g_stateIndex);
    EXPECT_TRUE(engine_->GetButtons().empty());
    EXPECT_TRUE(engine_->GetFonts().empty());
    engine_->SetState(9);
    EXPECT_FALSE(engine_->Step());
}

} // namespace
