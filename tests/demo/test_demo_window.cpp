// The demo's window tells a caller that draws only on change when the system
// wants the picture again: once per request, for its own window only, and
// when a window that covered it goes away.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "DemoWindow.h"

namespace {

void PushWindowEvent(Uint32 windowId, Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = what;
    ASSERT_EQ(1, SDL_PushEvent(&event));
}

// Pumps until the window reports an exposure, for five seconds at most (the
// display server answers late on a busy machine).
bool ExposedAfterSettling(vantor::DemoWindow& window)
{
    for (int i = 0; i < 250; ++i) {
        window.PumpEvents();
        if (window.TakeExposed())
            return true;
        SDL_Delay(20);
    }
    return false;
}

TEST(DemoWindow, ExposureIsTakenOnceAndOnlyForItsOwnWindow)
{
    vantor::DemoWindow window;
    window.Open(640, 480, "t", reride::kWindowNormal);
    window.PumpEvents(); // whatever the system sent on its own
    window.TakeExposed();
    const Uint32 id = window.GetHandle()->windowId;

    PushWindowEvent(id, SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(id, SDL_WINDOWEVENT_EXPOSED);
    window.PumpEvents();
    EXPECT_TRUE(window.TakeExposed());
    EXPECT_FALSE(window.TakeExposed()); // two requests before a frame: one drawing

    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(id + 100, SDL_WINDOWEVENT_EXPOSED); // another window's
    window.PumpEvents();
    EXPECT_FALSE(window.TakeExposed());
}

TEST(DemoWindow, UncoveredWindowIsExposed)
{
    vantor::DemoWindow window;
    window.Open(640, 480, "t", reride::kWindowNormal);
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
        GTEST_SKIP() << "a covering window is seen on X11 only";
    SDL_SetWindowPosition(window.GetHandle()->window, 0, 0);
    window.ShowWindow();
    EXPECT_TRUE(ExposedAfterSettling(window)); // first shown
    // Without a window manager the newest window is on top of the others.
    SDL_Window* cover = SDL_CreateWindow("cover", 0, 0, 4000, 4000, SDL_WINDOW_BORDERLESS);
    ASSERT_NE(nullptr, cover);
    SDL_Delay(200);
    window.PumpEvents();
    window.TakeExposed();
    SDL_DestroyWindow(cover);
    EXPECT_TRUE(ExposedAfterSettling(window));
}

} // namespace
