// A renderer library whose export gives no device.
#include "Device3D.h"

extern "C" __attribute__((visibility("default"))) Device3D* CreateDevice3D(uint32_t, int, void*, const DeviceMode*)
{
    return nullptr;
}
