// "FMod Sound Configuration": output, driver, mixer and sample rate for the
// library with the FMOD calls. The output list is this machine's outputs as
// the library names them; choosing one sets it at once and lists its
// drivers afresh.
#pragma once

#include "SoundDialogs.h"

namespace dialogs {

// Shows the dialog until it is gone. OK sets the driver and mixer and gives
// the rate (true); Cancel puts back the output, driver and mixer it found;
// the close box leaves them as they are.
bool RunFmodConfigDialog(int& rate, const QmFmodDialogCalls& calls);

} // namespace dialogs
