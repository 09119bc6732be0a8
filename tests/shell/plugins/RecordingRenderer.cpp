// A renderer library for the shell's tests: remembers what CreateDevice3D
// received and hands out a recording device.
#include <cstdlib>

#include <SDL.h>

#include "Device3D.h"
#include "plugins/RecordingRenderer.h"
#include "support/RecordingDevice.h"

namespace {

CreateArgs lastArgs;

// Ends the program like a user closing the window, after a number of
// presented frames (QM_TEST_QUIT_AFTER, default 3), so whole runs terminate.
class QuittingDevice : public qmtest::RecordingDevice {
public:
    void Present(int flags) override
    {
        RecordingDevice::Present(flags);
        const char* limit = std::getenv("QM_TEST_QUIT_AFTER");
        if (++presents_ == (limit ? std::atoi(limit) : 3)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

private:
    int presents_ = 0;
};

} // namespace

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
    return new QuittingDevice();
}

extern "C" __attribute__((visibility("default"))) const CreateArgs* QmTestCreateArgs()
{
    return &lastArgs;
}
