// Real sound through SDL's audio devices: SDL's default device or the n-th
// playback device it lists, through SDL's own choice of audio driver or a
// named one, opened at exactly the asked rate and format (SDL converts if the
// hardware differs).
#pragma once

#include <string>
#include <vector>

#include "Output.h"

namespace bass {

std::unique_ptr<Output> OpenSdlOutput(const std::string& driver, int device, const OutputFormat& format,
                                      PullFunction pull, void* user, int* error);

// Name of SDL's playback device `index` on SDL's own choice of driver, or
// null past the last one. The text stays valid for the life of the process.
const char* SdlDeviceName(int index);

// The playback devices of a named driver (empty: SDL's own choice); none when
// that driver cannot start here, or another driver is already running.
std::vector<std::string> SdlDeviceNames(const std::string& driver);

// SDL's audio drivers built into this SDL, by index; null past the last.
const char* SdlDriverName(int index);

} // namespace bass
