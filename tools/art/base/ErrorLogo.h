// The error dialog's logo: the Quillomere disc cracked through, with a gold
// warning sign in front - "something went wrong" in the program's own
// colours, on a transparent ground so it sits on any dialog.
#pragma once

#include "art/Canvas.h"

namespace base {

constexpr int kErrorLogoSize = 112;

art::Canvas DrawErrorLogo();

} // namespace base
