// The "no sound" output (device -2): a thread of the library's own pulls the
// mix at the pace real sound would and throws it away, so positions advance
// and songs end exactly as if they were heard.
#pragma once

#include "Output.h"

namespace bass {

extern const OutputDriver kNoSoundDriver;

} // namespace bass
