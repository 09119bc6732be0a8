// Hands a finished canvas to the core library as a reride::Bitmap, the form
// the rest of the program loads, converts and saves pictures in.
#pragma once

#include "art/Canvas.h"
#include "reride/Bitmap.h"

namespace art {

// Replaces the bitmap's picture with the canvas in the given format. A format
// without alpha gets the canvas as seen over black.
void ExportBitmap(const Canvas& canvas, reride::Bitmap& bitmap, const reride::PixelFormat& format,
                  bool dither = true);

} // namespace art
