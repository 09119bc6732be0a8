// Getting a picture of any pixel format into an OpenGL texture: 32-bit ARGB
// pictures go as they are (their bytes are B, G, R, A: OpenGL's BGRA), others
// are converted first.
#pragma once

#include "GlApi.h"
#include "reride/Bitmap.h"

namespace vodu {

class GlState;

// The picture as ARGB8888 rows: its own pixels when already in that format,
// else a converted copy in scratch.
const reride::Surface& AsArgb(const reride::Surface& picture, reride::Bitmap& scratch);

// Loads the rows into the texture, bound on unit 0; allocate makes storage
// of the picture's size, otherwise the texture already has that size.
void UploadArgb(GlState& gl, GLuint texture, const reride::Surface& argb, bool allocate);

} // namespace vodu
