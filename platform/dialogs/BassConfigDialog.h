// "BASS Sound Configuration": the output device and the sample rate for the
// library with the BASS calls. The device list is the library's own ("No
// sound" first, then every output device), so a device is the index of its
// entry.
#pragma once

#include "SoundDialogs.h"

namespace dialogs {

// Shows the dialog until it is gone; true with OK, when rate and device
// hold the choice. A negative device preselects the first entry.
bool RunBassConfigDialog(int& rate, int& device, const QmBassDialogCalls& calls);

} // namespace dialogs
