// The state machine: one step of the current state per turn, drawn only while
// the window can be seen, keys, closing.
#include <utility>
#include <vector>

#include <SDL.h>

#include "Globals.h"
#include "Receiver.h"
#include "ShellFixture.h"
#include "Timer.h"
#include "Window.h"

namespace {

using WindowStates = ShellFixture;

// The counts go to the test's own variables through references, so they can be read after the
// window has deleted the state. visible_ dies with the object and has to be read before that.
class CountingState : public CReceiver {
public:
    CountingState(int& steps, int& deaths, bool result = true)
        : CReceiver(nullptr), steps_(steps), deaths_(deaths), result_(result)
    {
    }
    ~CountingState() override { ++deaths_; }
    bool Step(bool visible) override
    {
        ++steps_;
        visible_.push_back(visible);
        return result_;
    }

    std::vector<bool> visible_; // what each step was told

private:
    int& steps_;
    int& deaths_;
    bool result_;
};

// Puts counting states in place of the real ones.
void InstallStates(int& steps, int& deaths)
{
    // Each loop variable refers to the slot itself, so the new state lands in the table. The old
    // one is deleted first because the table owns its states.
    for (CReceiver*& state : g_states) {
        delete state;
        state = new CountingState(steps, deaths);
    }
}

TEST_F(WindowStates, KeysByApplicationState)
{
    struct Case {
        const char* what;
        int stateIndex;
        std::vector<std::pair<int, bool>> keys; // code, released
        bool skipIntro;
        bool quits;
        int jukeboxState;
    };
    // Row three traced: Escape pressed in state 1 leaves the flag false and makes that state
    // report 4, and the next OnFrame() still returns true after one step.
    const Case cases[] = {
        {"Escape in the intro quits", 0, {{1, false}}, false, true, 0},
        {"Escape in the outro quits", 2, {{1, false}}, false, true, 0},
        {"Escape in the jukebox leaves it", 1, {{1, false}}, false, false, 4},
        {"Escape released does nothing", 0, {{1, true}}, false, false, 0},
        {"skip key in the intro", 0, {{105, false}}, true, false, 0},
        {"skip key in the jukebox only sets the flag", 1, {{105, false}}, true, false, 0},
        {"skip key then its release keeps the flag", 0, {{105, false}, {105, true}}, true, false, 0},
        {"another key's release keeps it", 0, {{105, false}, {256 + 4, true}}, true, false, 0},
        {"skip key twice keeps it", 0, {{105, false}, {105, false}}, true, false, 0},
        {"another key clears the flag", 0, {{105, false}, {256 + 4, false}}, false, false, 0},
    };
    for (const Case& c : cases) {
        Window window;
        int steps = 0;
        int deaths = 0;
        InstallStates(steps, deaths);
        g_stateIndex = c.stateIndex;
        for (const auto& [code, released] : c.keys)
            window.OnKey(code, released);
        // The flag and the jukebox state are read before OnFrame(), so they show what the keys did
        // by themselves.
        EXPECT_EQ(c.skipIntro, g_skipIntro) << c.what;
        EXPECT_EQ(c.jukeboxState, g_states[1]->GetState()) << c.what;
        EXPECT_EQ(!c.quits, window.OnFrame()) << c.what;
        EXPECT_EQ(c.quits ? 0 : 1, steps) << c.what; // a quit ends the loop before any step
    }
}

TEST_F(WindowStates, OneStepOfTheCurrentStatePerTurn)
{
    Window window;
    for (CReceiver*& state : g_states) {
        delete state;
        // Nulled after the delete, so OnFrame() meets an empty slot and closing has no dangling
        // pointer to delete again.
        state = nullptr;
    }
    EXPECT_FALSE(window.OnFrame()) << "an empty table ends the loop at its first turn";

    int steps = 0;
    int deaths = 0;
    g_states[1] = new CountingState(steps, deaths);
    // This state answers false to its step, and OnFrame() is expected to pass that on as the end
    // of the loop.
    g_states[2] = new CountingState(steps, deaths, false);
    g_stateIndex = 1;
    const int64_t before = g_timer->Ticks();
    EXPECT_TRUE(window.OnFrame());
    EXPECT_TRUE(window.OnFrame());
    EXPECT_EQ(2, steps);
    // Equal is allowed, since both turns can fall within one tick.
    EXPECT_GE(g_timer->Ticks(), before);
    g_stateIndex = 2;
    EXPECT_FALSE(window.OnFrame()); // the outro's last step
    g_stateIndex = 0;
    EXPECT_FALSE(window.OnFrame()); // null entry
    // Two steps came from state 1 and one from state 2; the null entry adds none.
    EXPECT_EQ(3, steps);
}

TEST_F(WindowStates, SkipTapBetweenTwoFramesIsSeen)
{
    Window window;
    int steps = 0;
    int deaths = 0;
    InstallStates(steps, deaths);
    g_stateIndex = 0;
    // Press and release are both queued before the single PumpEvents(), so no frame runs between
    // them and the flag has to outlast the release.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window.GetHandle()->windowId;
        event.key.keysym.scancode = SDL_SCANCODE_SPACE;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }
    ASSERT_TRUE(window.PumpEvents());
    EXPECT_TRUE(g_skipIntro);
}

TEST_F(WindowStates, StatesDrawOnlyWhileTheWindowCanBeSeen)
{
    Window window;
    int steps = 0;
    int deaths = 0;
    // The test keeps its own pointer to read visible_ later, but the table owns the state, so the
    // test must not delete it.
    auto* state = new CountingState(steps, deaths);
    delete g_states[1];
    g_states[1] = state;
    g_stateIndex = 1;
    EXPECT_TRUE(window.OnFrame()); // not shown yet
    window.ShowWindow();
    // The queue is pumped after showing and after hiding, so the window has handled SDL's events
    // before the next frame.
    window.PumpEvents();
    EXPECT_TRUE(window.OnFrame());
    SDL_HideWindow(window.GetHandle()->window);
    window.PumpEvents();
    EXPECT_TRUE(window.OnFrame());
    // Three entries for three frames: a hidden window still steps its state, and just the argument
    // changes.
    EXPECT_EQ((std::vector<bool>{false, true, false}), state->visible_);
}

TEST_F(WindowStates, ClosingReleasesEverythingOnce)
{
    // Declared outside the inner block so that deaths can still be read after the window's
    // destructor has run.
    int steps = 0;
    int deaths = 0;
    {
        Window window;
        InstallStates(steps, deaths);
        window.OnClose();
        EXPECT_EQ(3, deaths);
        EXPECT_EQ(nullptr, g_settings);
        EXPECT_EQ(nullptr, g_timer);
        EXPECT_EQ(nullptr, g_input);
        EXPECT_EQ(nullptr, window.GetDevice());
        for (CReceiver* state : g_states)
            EXPECT_EQ(nullptr, state);
    }
    EXPECT_EQ(3, deaths); // the destructor does not close twice
}

TEST_F(WindowStates, SettingsWrittenOnClose)
{
    {
        Window window;
        g_settings->SetInt("enable_fx", 0);
    }
    // The file is read after the block because the window's destructor writes it. The whole text
    // is compared, so any further key in the file would fail the test.
    EXPECT_EQ("enable_fx=0\n", qmtest::ReadFileText(dir_.Path() + "/config/quillomere/qm.ini"));
}

} // namespace
