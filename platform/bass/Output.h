// Where the mix goes. Like SDL's own table of audio drivers, a table of
// output drivers: each says which device numbers it takes and opens them.
// An opened output calls its pull function from its own thread, one buffer
// at a time, for as long as it is started.
#pragma once

#include <cstddef>
#include <memory>

#include "Mixer.h"

namespace bass {

struct OutputFormat {
    int rate = 44100;
    SampleFormat format = SampleFormat::Float32;
    size_t frames = 4096; // per buffer
};

// Fills `frames` frames of the output's format at `buffer`.
using PullFunction = void (*)(void* user, void* buffer, size_t frames);

class Output {
public:
    // Once the destructor returns, the pull function is never called again.
    virtual ~Output() = default;
    virtual void Start() = 0;
    // Once Stop returns, no pull is under way until the next Start.
    virtual void Stop() = 0;
};

struct OutputDriver {
    const char* name;
    bool (*takes)(int device);
    // Null with *error set to a BASS_ERROR_ code on failure.
    std::unique_ptr<Output> (*open)(int device, const OutputFormat& format, PullFunction pull, void* user,
                                    int* error);
};

// Opens `device` with the first driver that takes it, not yet started.
std::unique_ptr<Output> OpenOutput(int device, const OutputFormat& format, PullFunction pull, void* user,
                                   int* error);

} // namespace bass
