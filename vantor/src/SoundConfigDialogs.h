// The sound configuration dialogs as the music players show them. The
// dialogs live in a GTK library of their own ("sounddialogs"), opened once
// per process the first time a dialog is shown; each reaches the sound
// library through the calls its player already holds.
#pragma once

#include "dialogs/SoundDialogs.h"

namespace vantor {

// True when the user left the dialog with OK; rate and device then hold the
// choice. Without a display, or without the dialog library, nothing is
// shown and the result is false, as if cancelled.
bool ShowBassConfigDialog(int& rate, int& device, const QmBassDialogCalls& calls);
bool ShowFmodConfigDialog(int& rate, const QmFmodDialogCalls& calls);

} // namespace vantor
