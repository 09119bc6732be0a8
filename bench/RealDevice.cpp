/*
 * Opens a window, loads a renderer plug-in and asks it for a device, then keeps the three together
 * for the whole process. Callers go through TheRealDevice, which opens them on first use.
 */
#include "RealDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "reride/Bitmap.h"

namespace qmbench {

bool RealDevice::Open()
{
    window.Open(640, 480, "bench", reride::kWindowNormal);
    plugin = new reride::Plugin("voDuzOR7", false);
    CreateDevice3DFn create = nullptr;
    if (!plugin->GetAddress(create, "CreateDevice3D"))
        return false;
    DeviceMode mode{};
    mode.colorBits = 32;
    mode.depthBits = 24;
    mode.width = 640;
    mode.height = 480;
    // The window is opened first because the device is created on its native handle.
    device = create(kDevice3DVersion, kDeviceHardware, window.GetHandle()->window, &mode);
    if (!device)
        return false;
    SDL_GL_SetSwapInterval(0); // vertical sync would cap the rate at the display's
    return true;
}

void RealDevice::Finish()
{
    reride::Bitmap pixel(1, 1, reride::PixelFormat::RGB888());
    device->CopyToBitmap(kCopyFrame, &pixel, 0, 0);
}

RealDevice* TheRealDevice(const char* program)
{
    // The static's initialiser runs once, so later calls get the same object and their program
    // argument is ignored.
    static RealDevice* real = [program] {
        auto* r = new RealDevice();
        if (!r->Open()) {
            std::fprintf(stderr, "%s: no device (is voDuzOR7.so beside the program?)\n", program);
            std::exit(1);
        }
        return r;
    }();
    return real;
}

} // namespace qmbench
