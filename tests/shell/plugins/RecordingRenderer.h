// What the recording renderer's CreateDevice3D received.
#pragma once

#include "Device3D.h"

struct CreateArgs {
    int calls = 0;
    uint32_t version = 0;
    int kind = 0;
    void* window = nullptr;
    DeviceMode mode{};
    bool windowFullscreen = false;
};

extern "C" typedef const CreateArgs* (*QmTestCreateArgsFn)();
