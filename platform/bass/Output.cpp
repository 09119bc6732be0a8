#include "Output.h"

#include "NoSoundOutput.h"
#include "SdlOutput.h"
#include "bass.h"

namespace bass {

namespace {

const OutputDriver* const kDrivers[] = {
    &kNoSoundDriver,
    &kSdlDriver,
};

} // namespace

std::unique_ptr<Output> OpenOutput(int device, const OutputFormat& format, PullFunction pull, void* user,
                                   int* error)
{
    for (const OutputDriver* driver : kDrivers)
        if (driver->takes(device))
            return driver->open(device, format, pull, user, error);
    *error = BASS_ERROR_DEVICE;
    return nullptr;
}

} // namespace bass
