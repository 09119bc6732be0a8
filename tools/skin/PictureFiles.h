// Reading and writing the skin's pictures through the core library, the way
// the player will read them back.
#pragma once

#include <string>

#include "skin/GlyphStrip.h"

namespace skin {

// As 24-bit RGB (alpha dropped) or 32-bit RGBA; the extension picks PNG or
// JPEG. Throws a reride::Exception when the file cannot be written.
void SaveRgb(const RgbaPicture& picture, const std::string& path);
void SaveRgba(const RgbaPicture& picture, const std::string& path);
// Any picture the core library reads, as straight RGBA. Throws when it cannot.
RgbaPicture LoadPicture(const std::string& path);
// Whether the file holds an alpha channel (32-bit pixels).
bool HasAlpha(const std::string& path);

} // namespace skin
