/*
 * Picks the output by `choice.sound` alone; without sound, driver and device are ignored. The
 * chosen opener sets `*error` itself.
 */
#include "Output.h"

#include "NoSoundOutput.h"
#include "SdlOutput.h"

namespace bass {

std::unique_ptr<Output> OpenOutput(const OutputChoice& choice, const OutputFormat& format, PullFunction pull,
                                   void* user, int* error)
{
    if (!choice.sound)
        return OpenNoSoundOutput(format, pull, user, error);
    return OpenSdlOutput(choice.driver, choice.device, format, pull, user, error);
}

} // namespace bass
