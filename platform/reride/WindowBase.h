// The window layer: one SDL window with an OpenGL surface, its event loop,
// and the hooks a derived window overrides. The main loop calls OnFrame once
// per turn until a hook ends it.
//
// Key codes passed to OnKey: Escape 1, Space 105; every other key is 256 plus
// its SDL scancode. Auto-repeated presses are not reported.
//
// The window keeps track of whether anyone can see it (shown, not minimised,
// and on X11 not wholly covered by other windows),
// and holds the screen saver off only while it fills the screen and can be
// seen. A full-screen window is minimised when it loses the focus.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace reride {

enum WindowFlags : uint32_t {
    kWindowFullscreen = 64, // desktop-sized full screen, no mode switch
    kWindowNormal = 116,    // a window of the requested size
};

enum KeyCodes {
    kKeyEscape = 1,
    kKeySpace = 105,
    kKeyScancodeBase = 256,
};

// The native handle; its first member is what CreateDevice3D receives.
struct WinHandle {
    SDL_Window* window;
    uint32_t windowId;
};

class WindowBase {
public:
    WindowBase();
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // Hooks, in this slot order after the destructor.
    virtual bool OnFrame() { return true; }
    virtual void OnRefresh() {}
    virtual void OnSize(int width, int height);
    virtual void OnKey(int code, bool released);
    virtual void OnActivate(bool active);
    virtual void EventDropFile(const char* file);
    // The user closed the window; the main loop ends after this hook.
    virtual void OnClose() {}

    // Creates the window (hidden until ShowWindow). Throws a reride::Exception
    // when the video system or the window cannot be created. A normal window
    // is resizable and never larger than the desktop's usable area;
    // atDesktopScale multiplies its size by the desktop's scale first (a size
    // meant for 96 dpi). Its drawable may have more pixels than its size in
    // points where the system scales windows (Wayland).
    void Open(int width, int height, const char* title, uint32_t flags, bool atDesktopScale = false);
    void ShowWindow();
    // Brings the window to the front: shown again when hidden, restored when
    // minimised (another launch of the program, a "now playing" panel).
    void Raise();
    // Runs until OnFrame returns false or the window is closed; returns 0.
    int MainLoop();
    const WinHandle* GetHandle() const { return &handle_; }
    // False while the window is hidden, minimised or covered: drawing then is
    // wasted.
    bool IsVisible() const { return visible_; }
    bool IsFullscreen() const { return fullscreen_; }
    void ShowCursor();
    void HideCursor();

    // Handles the events waiting now; false once the loop is to end. Lets
    // tests drive the window one turn at a time.
    bool PumpEvents();

    // The key code OnKey receives for an SDL scancode.
    static int KeyCode(int scancode);

private:
    void UpdateVisibility();
    void WatchCovering();
    void OnSystemEvent(const void* message);

    WinHandle handle_{};
    bool videoStarted_ = false;
    bool fullscreen_ = false;
    bool visible_ = false;
    bool covered_ = false;        // X11 reported the window fully obscured
    unsigned long x11Window_ = 0; // the X11 window watched for covering, or 0
};

} // namespace reride
