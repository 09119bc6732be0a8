#include "WindowBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "DesktopScale.h"
#include "Exception.h"

namespace reride {

WindowBase::WindowBase() = default;

WindowBase::~WindowBase()
{
    if (handle_.window)
        SDL_DestroyWindow(handle_.window);
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowBase::OnSize(int, int) {}
void WindowBase::OnKey(int, bool) {}
void WindowBase::OnActivate(bool) {}
void WindowBase::EventDropFile(const char*) {}

int WindowBase::KeyCode(int scancode)
{
    if (scancode == SDL_SCANCODE_ESCAPE)
        return kKeyEscape;
    if (scancode == SDL_SCANCODE_SPACE)
        return kKeySpace;
    return kKeyScancodeBase + scancode;
}

void WindowBase::Open(int width, int height, const char* title, uint32_t flags, bool atDesktopScale)
{
    if (!videoStarted_) {
        // Both are decided here rather than left to the SDL version's
        // defaults: the screen saver is held off only while a full-screen
        // window can be seen (UpdateVisibility), and Alt+Tab away from full
        // screen minimises the window.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw Exception("WindowBase::Open", (std::string("Video system unavailable: ") + SDL_GetError()).c_str(),
                            "WindowBase");
        videoStarted_ = true;
    }
    Uint32 sdlFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    if (flags == kWindowFullscreen) {
        sdlFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size from the start, so the window covers the
        // screen even where no window manager carries out the full-screen request.
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            x = desktop.x;
            y = desktop.y;
            width = desktop.w;
            height = desktop.h;
        }
    } else {
        sdlFlags |= SDL_WINDOW_RESIZABLE;
        if (atDesktopScale) {
            const double scale = DesktopScale();
            width = static_cast<int>(std::lround(width * scale));
            height = static_cast<int>(std::lround(height * scale));
        }
        // A size remembered from a larger screen, or a scale too large for
        // this one, shrinks to fit, keeping its shape.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 && width > 0 && height > 0 &&
            (width > usable.w || height > usable.h)) {
            const double fit = std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
            width = std::max(1, static_cast<int>(width * fit));
            height = std::max(1, static_cast<int>(height * fit));
        }
    }
    SDL_Window* window = SDL_CreateWindow(title ? title : "", x, y, width, height, sdlFlags);
    if (!window)
        throw Exception("WindowBase::Open", (std::string("Window not created: ") + SDL_GetError()).c_str(),
                        "WindowBase");
    if (handle_.window)
        SDL_DestroyWindow(handle_.window);
    handle_.window = window;
    handle_.windowId = SDL_GetWindowID(window);
    fullscreen_ = flags == kWindowFullscreen;
    SDL_SetWindowMinimumSize(window, 320, 240);
    WatchCovering();
    UpdateVisibility();
}

void WindowBase::ShowWindow()
{
    if (handle_.window) {
        SDL_ShowWindow(handle_.window);
        SDL_RaiseWindow(handle_.window);
        UpdateVisibility();
    }
}

void WindowBase::Raise()
{
    if (!handle_.window)
        return;
    const uint32_t flags = SDL_GetWindowFlags(handle_.window);
    if (flags & SDL_WINDOW_HIDDEN)
        SDL_ShowWindow(handle_.window);
    if (flags & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(handle_.window);
    // SDL's flags follow the events it has read so far: a window hidden or
    // iconified a moment ago still counts as shown. Mapping it again is what
    // brings it back on X11 (from the iconic state too), and harmless when
    // it is already there.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(handle_.window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XMapRaised(info.info.x11.display, info.info.x11.window);
        XFlush(info.info.x11.display);
    }
    SDL_RaiseWindow(handle_.window);
    UpdateVisibility();
}

// SDL tells of hiding and minimising but not of covering; X11 does, to a
// window that asks for visibility events (without a compositor).
void WindowBase::WatchCovering()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    x11Window_ = 0;
    covered_ = false;
    if (!SDL_GetWindowWMInfo(handle_.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return;
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
    x11Window_ = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WindowBase::OnSystemEvent(const void* message)
{
    const auto* wm = static_cast<const SDL_SysWMmsg*>(message);
    if (!wm || wm->subsystem != SDL_SYSWM_X11 || x11Window_ == 0)
        return;
    const XEvent& event = wm->msg.x11.event;
    if (event.type != VisibilityNotify || event.xvisibility.window != x11Window_)
        return;
    covered_ = event.xvisibility.state == VisibilityFullyObscured;
    UpdateVisibility();
}

void WindowBase::UpdateVisibility()
{
    const Uint32 flags = handle_.window ? SDL_GetWindowFlags(handle_.window) : Uint32{SDL_WINDOW_HIDDEN};
    visible_ = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0 && !covered_;
    if (fullscreen_ && visible_)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void WindowBase::ShowCursor()
{
    SDL_ShowCursor(SDL_ENABLE);
}

void WindowBase::HideCursor()
{
    SDL_ShowCursor(SDL_DISABLE);
}

bool WindowBase::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            OnClose();
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.windowID == handle_.windowId && !event.key.repeat)
                OnKey(KeyCode(event.key.keysym.scancode), event.type == SDL_KEYUP);
            break;
        case SDL_SYSWMEVENT:
            OnSystemEvent(event.syswm.msg);
            break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                EventDropFile(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != handle_.windowId)
                break;
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                OnActivate(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                OnActivate(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                OnSize(event.window.data1, event.window.data2);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                OnRefresh();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                OnClose();
                return false;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                UpdateVisibility();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

int WindowBase::MainLoop()
{
    while (PumpEvents() && OnFrame()) {
    }
    return 0;
}

} // namespace reride
