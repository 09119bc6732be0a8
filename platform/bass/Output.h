// Where the mix goes: SDL's audio devices or the no-sound output. An opened
// output calls its pull function from its own thread, one buffer at a time,
// for as long as it is started.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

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

// Which output to open: no sound at all, or one of SDL's playback devices
// through one of SDL's audio drivers.
struct OutputChoice {
    bool sound = true;
    std::string driver; // SDL audio driver; empty: SDL's own choice
    int device = -1;    // the driver's n-th playback device; -1 its default
};

// Opens the chosen output, not yet started; null with *error set to a
// BASS_ERROR_ code on failure.
std::unique_ptr<Output> OpenOutput(const OutputChoice& choice, const OutputFormat& format, PullFunction pull,
                                   void* user, int* error);

} // namespace bass
