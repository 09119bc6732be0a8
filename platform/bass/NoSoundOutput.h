// The "no sound" output: a thread of the library's own pulls the mix at the
// pace real sound would and throws it away, so positions advance and songs
// end exactly as if they were heard.
#pragma once

#include "Output.h"

namespace bass {

std::unique_ptr<Output> OpenNoSoundOutput(const OutputFormat& format, PullFunction pull, void* user, int* error);

} // namespace bass
