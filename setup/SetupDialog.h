// "Quillomere Setup": the one dialog of qmsetup. Its check boxes and the
// sound button write the user's settings (qm.ini) through the settings
// object the program opened; "&Save" writes both check boxes and ends it,
// "&Exit", Escape and the close box end it keeping what was written already.
#pragma once

#include "reride/Config.h"

namespace setup {

// Shows the dialog and returns once it has ended.
void RunSetupDialog(reride::Config& settings);

} // namespace setup
