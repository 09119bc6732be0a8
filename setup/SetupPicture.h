// The setup dialog's picture: an 80 x 60 image of 256 colours (a palette
// and one index per pixel), drawn here rather than read from a file.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace setup {

constexpr int kPictureWidth = 80;
constexpr int kPictureHeight = 60;

// The picture as a pixbuf owned by the caller.
GdkPixbuf* MakeSetupPicture();

} // namespace setup
