// Pictures at more than one scale: beside "name.png" a package may hold
// "name@2x.png" and "name@3x.png", the same drawing at two and three times
// the size, for screens that show the 640 x 480 design larger.
#pragma once

#include <string>
#include <vector>

namespace reride {

constexpr int kMaxPictureFactor = 3;

struct PictureVariant {
    std::string name;
    int factor;
};

// The variants of file worth trying on a screen that shows the design at
// scale, best first: the nearest at or above the scale, then larger ones,
// then smaller ones. None at a scale of 1 or less, or for a name without an
// extension.
std::vector<PictureVariant> PictureVariants(const std::string& file, double scale);

// The name of a picture's variant at factor: "dir/name.png" at 2 is
// "dir/name@2x.png"; at 1 the name itself. A name without an extension
// takes the suffix at its end (the player looks for no variants of those).
std::string PictureVariantName(const std::string& file, int factor);

// The factor PictureVariants starts from at scale (1: none wanted).
int PictureFactorFor(double scale);

// Whether a picture of that name can be read: a package member, or a file.
bool PictureExists(const std::string& name);

class Bitmap;

// Reads a variant into `into` when it can be read and is exactly `factor`
// times width x height; otherwise logs why it is left aside and answers
// false (into then holds nothing worth keeping).
bool ReadPictureVariant(const PictureVariant& variant, int width, int height, Bitmap& into);
// The best variant of file (width x height) for a screen at scale that can
// be read, into `into`: its factor, or 1 when there is none.
int ReadBestPictureVariant(const std::string& file, double scale, int width, int height, Bitmap& into);

} // namespace reride
