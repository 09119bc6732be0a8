// Writes JPEG 2000 files in the JP2 container through openjpeg, for pictures
// the core library reads back with its own JPEG 2000 codec.
#pragma once

#include <cstdint>

namespace art {

struct Jp2Options {
    // Reversible wavelet, every pixel kept. Otherwise the irreversible one,
    // aiming at `quality` dB PSNR.
    bool lossless = true;
    float quality = 48;
};

// Writes width x height pixels of `channels` interleaved bytes each: 3 for
// R, G, B or 4 for R, G, B and straight alpha, which is marked as alpha in the
// file. Throws a reride::Exception naming the file when it cannot be written,
// and leaves no partial file behind.
void WriteJp2(const char* file, int width, int height, int channels, const uint8_t* pixels,
              const Jp2Options& options = {});

} // namespace art
