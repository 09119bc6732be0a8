// The plug-in's exports: the device, and the test hooks.
#include "DeviceGl.h"
#include "TestHooks.h"

extern "C" Device3D* CreateDevice3D(uint32_t version, int kind, void* window, const DeviceMode* mode)
{
    if (version != kDevice3DVersion || !window || !mode || (kind != kDeviceSoftware && kind != kDeviceHardware))
        return nullptr;
    // Nothing may escape a C entry point; a failure is simply no device.
    try {
        return vodu::DeviceGl::Create(window, kind == kDeviceSoftware, *mode);
    } catch (...) {
        return nullptr;
    }
}

extern "C" bool voDuzOR7CaptureNextPresent(Device3D* device, reride::Bitmap* into)
{
    vodu::DeviceGl* ours = dynamic_cast<vodu::DeviceGl*>(device);
    if (!ours)
        return false;
    ours->CaptureNextPresent(into);
    return true;
}

extern "C" bool voDuzOR7CountPixels(Device3D* device, PixelCounts* counts)
{
    vodu::DeviceGl* ours = dynamic_cast<vodu::DeviceGl*>(device);
    if (!ours)
        return false;
    ours->CountPixels(counts);
    return true;
}
