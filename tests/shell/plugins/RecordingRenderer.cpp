// A renderer library for the shell's tests: remembers what CreateDevice3D
// received and hands out a recording device.
#include <SDL.h>

#include "Device3D.h"
#include "plugins/RecordingRenderer.h"
#include "support/RecordingDevice.h"

namespace {
CreateArgs lastArgs;
}

extern "C" __attribute__((visibility("default"))) Device3D* CreateDevice3D(uint32_t version, int kind, void* window,
                                                                           const DeviceMode* mode)
{
    lastArgs = CreateArgs{};
    lastArgs.calls += 1;
    lastArgs.version = version;
    lastArgs.kind = kind;
    lastArgs.window = window;
    if (mode)
        lastArgs.mode = *mode;
    if (window)
        lastArgs.windowFullscreen = (SDL_GetWindowFlags(static_cast<SDL_Window*>(window)) &
                                     SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (version != kDevice3DVersion)
        return nullptr;
    return new qmtest::RecordingDevice();
}

extern "C" __attribute__((visibility("default"))) const CreateArgs* QmTestCreateArgs()
{
    return &lastArgs;
}
