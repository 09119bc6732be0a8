// Gaussian blur of float planes, the basis of soft shadows and glows.
#pragma once

namespace art {

// Blurs width x height pixels of `channels` interleaved floats in place with a
// Gaussian of standard deviation sigma pixels. Outside the picture counts as
// zero, so a shape's glow fades out instead of smearing the border inward.
void GaussianBlur(float* data, int width, int height, int channels, float sigma);

} // namespace art
