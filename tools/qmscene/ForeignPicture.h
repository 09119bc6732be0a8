// Pictures in the two formats models made elsewhere most often use for their
// textures and our own codecs do not read: Truevision TGA and Windows BMP.
// Their headers are checked here (a size outside what a picture may have is
// refused before anything is allocated for it); the pixels are decoded by
// GdkPixbuf's loaders for exactly these two formats, no others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace reride {
class Bitmap;
}

namespace qmscene {

enum class ForeignFormat { None, Tga, Bmp };

// Which of the two formats `data` holds. BMP has a signature; TGA has none,
// so it is taken only when `hint` (a file name, or an embedded texture's
// format hint such as "tga") says TGA and the header is one TGA can have.
ForeignFormat SniffForeignPicture(const unsigned char* data, size_t size, const std::string& hint);

// Decodes `data` in `format` into `picture`, top row first: ARGB8888, or
// RGB888 when the picture has no alpha. False, with the reason in `problem`,
// when the header is damaged, a side is 0 or above `maxSide`, or the loader
// refuses the pixels or leaves rows unfilled.
bool DecodeForeignPicture(const unsigned char* data, size_t size, ForeignFormat format, uint32_t maxSide,
                          reride::Bitmap& picture, std::string& problem);

} // namespace qmscene
