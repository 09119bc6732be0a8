// Real sound through SDL's audio devices: the default device (-1) or the
// n-th playback device SDL lists, opened at exactly the asked rate and
// format (SDL converts if the hardware differs).
#pragma once

#include "Output.h"

namespace bass {

extern const OutputDriver kSdlDriver;

// Name of SDL's playback device `index`, or null past the last one. The text
// stays valid for the life of the process.
const char* SdlDeviceName(int index);

} // namespace bass
