// The real renderer plug-in's device on a 640 x 480 window, for benchmarks
// that measure frames: made once per process, since opening a second GL
// context would measure the driver's start-up, not frames.
#pragma once

#include "Device3D.h"
#include "reride/Plugin.h"
#include "reride/WindowBase.h"

namespace qmbench {

struct RealDevice {
    reride::WindowBase window;
    reride::Plugin* plugin = nullptr; // never released: the device outlives main
    Device3D* device = nullptr;

    // False when voDuzOR7 is not beside the program or gives no device.
    bool Open();
    // Reading a pixel back waits for the drawing queued so far.
    void Finish();
};

// The process's device; ends the process with a message naming the
// benchmark program when there is none.
RealDevice* TheRealDevice(const char* program);

} // namespace qmbench
