// The window layer: SDL's key, focus and close events reach the hooks with
// the documented codes, and the main loop stops at the close.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "reride/WindowBase.h"

namespace {

class RecordingWindow : public reride::WindowBase {
public:
    bool OnFrame() override
    {
        log.push_back("frame");
        if (++frames == closeAfterFrames)
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        return true;
    }
    void OnKey(int code, bool released) override
    {
        log.push_back("key " + std::to_string(code) + (released ? " up" : " down"));
    }
    void OnActivate(bool active) override { log.push_back(active ? "active" : "inactive"); }
    void OnClose() override { log.push_back("close"); }

    void PushKey(SDL_Scancode scancode, bool down, bool repeat = false, uint32_t windowId = 0)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId ? windowId : GetHandle()->windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }
    void PushWindowEvent(Uint8 what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = GetHandle()->windowId;
        event.window.event = what;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    std::vector<std::string> log;
    int frames = 0;
    int closeAfterFrames = -1;
};

TEST(WindowEvents, KeysAndFocusReachTheHooksWithTheirCodes)
{
    RecordingWindow window;
    window.Open(640, 480, "t", reride::kWindowNormal);
    window.PumpEvents(); // whatever the system sent on its own
    window.log.clear();

    window.PushKey(SDL_SCANCODE_ESCAPE, true);
    window.PushKey(SDL_SCANCODE_SPACE, true);
    window.PushKey(SDL_SCANCODE_A, true);
    window.PushKey(SDL_SCANCODE_A, true, true); // auto-repeat: not reported
    window.PushKey(SDL_SCANCODE_A, false);
    window.PushKey(SDL_SCANCODE_B, true, false, window.GetHandle()->windowId + 100); // another window's
    window.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window.PumpEvents());

    const std::vector<std::string> expected = {
        "key 1 down",
        "key 105 down",
        "key " + std::to_string(256 + SDL_SCANCODE_A) + " down",
        "key " + std::to_string(256 + SDL_SCANCODE_A) + " up",
        "active",
        "inactive",
    };
    EXPECT_EQ(expected, window.log);
}

TEST(WindowEvents, CloseEndsTheMainLoopOnce)
{
    RecordingWindow window;
    window.Open(640, 480, "t", reride::kWindowNormal);
    window.PumpEvents();
    window.log.clear();
    window.closeAfterFrames = 3;
    EXPECT_EQ(0, window.MainLoop());
    const std::vector<std::string> expected = {"frame", "frame", "frame", "close"};
    EXPECT_EQ(expected, window.log);
}

} // namespace
