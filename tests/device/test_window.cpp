// The window layer: SDL's key, focus and close events reach the hooks with
// the documented codes, and the main loop stops at the close; whether anyone
// can see the window, and the screen saver held off only in full screen.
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

// Pumps for a moment, so that the display server's answers arrive.
void Settle(reride::WindowBase& window)
{
    for (int i = 0; i < 10; ++i) {
        window.PumpEvents();
        SDL_Delay(20);
    }
}

TEST(WindowEvents, ScreenSaverHeldOffOnlyWhileAFullScreenWindowIsSeen)
{
    struct Case {
        uint32_t flags;
        bool shown;
        bool saverAllowed;
    };
    const Case cases[] = {
        {reride::kWindowNormal, true, true},
        {reride::kWindowFullscreen, false, true},
        {reride::kWindowFullscreen, true, false},
    };
    for (const Case& c : cases) {
        reride::WindowBase window;
        window.Open(640, 480, "t", c.flags);
        if (c.shown)
            window.ShowWindow();
        Settle(window);
        EXPECT_EQ(c.saverAllowed, SDL_IsScreenSaverEnabled() == SDL_TRUE) << c.flags << " " << c.shown;
        EXPECT_STREQ("1", SDL_GetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS));
    }
}

// Pumps until the window's visibility is as expected, for five seconds at
// most (the display server answers late on a busy machine); that visibility.
bool VisibleAfterSettling(reride::WindowBase& window, bool expected)
{
    for (int i = 0; i < 250 && window.IsVisible() != expected; ++i) {
        window.PumpEvents();
        SDL_Delay(20);
    }
    return window.IsVisible();
}

TEST(WindowEvents, VisibleOnlyWhileShownAndNotCovered)
{
    reride::WindowBase window;
    window.Open(640, 480, "t", reride::kWindowNormal);
    // Out of the middle, where the windows of tests running beside this one
    // open: they may overlap it but never cover it whole.
    SDL_SetWindowPosition(window.GetHandle()->window, 0, 0);
    EXPECT_FALSE(window.IsVisible()); // made hidden
    window.ShowWindow();
    EXPECT_TRUE(VisibleAfterSettling(window, true));
    SDL_MinimizeWindow(window.GetHandle()->window);
    SDL_HideWindow(window.GetHandle()->window);
    EXPECT_FALSE(VisibleAfterSettling(window, false));
    window.ShowWindow();
    EXPECT_TRUE(VisibleAfterSettling(window, true));

    if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
        GTEST_SKIP() << "covering is seen on X11 only";
    // Without a window manager the newest window is on top of the others.
    SDL_Window* cover = SDL_CreateWindow("cover", 0, 0, 4000, 4000, SDL_WINDOW_BORDERLESS);
    ASSERT_NE(nullptr, cover);
    EXPECT_FALSE(VisibleAfterSettling(window, false));
    SDL_DestroyWindow(cover);
    EXPECT_TRUE(VisibleAfterSettling(window, true));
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
