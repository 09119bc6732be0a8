/*
 * Picks a sharper version of a picture for a screen that shows the design enlarged. The scale
 * becomes a whole factor, the factor an ordered list of candidate names, and the first candidate
 * that exists, loads and has exactly the expected size wins. A candidate that fails is logged and
 * passed over, so a bad variant never stops the search; the answer 1 tells the caller that into
 * holds no usable variant.
 */
#include "PictureVariants.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>

#include "Bitmap.h"
#include "Exception.h"
#include "Package.h"

namespace reride {

int PictureFactorFor(double scale)
{
    // Written as a negation so that NaN also gives 1.
    if (!(scale > 1.0))
        return 1;
    // A hair over a whole scale (rounding of the window's size) takes that one.
    return std::clamp(static_cast<int>(std::ceil(scale - 0.01)), 2, kMaxPictureFactor);
}

std::vector<PictureVariant> PictureVariants(const std::string& file, double scale)
{
    const int wanted = PictureFactorFor(scale);
    if (wanted == 1)
        return {};
    const size_t dot = file.find_last_of('.');
    const size_t slash = file.find_last_of('/');
    // A dot before the last slash belongs to a directory, as in "v1.2/name".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::vector<int> order;
    for (int factor = wanted; factor <= kMaxPictureFactor; ++factor)
        order.push_back(factor);
    // Stops at 2 because factor 1 is the plain picture, which is no variant. A wanted factor of 3
    // gives the order 3, 2.
    for (int factor = wanted - 1; factor >= 2; --factor)
        order.push_back(factor);
    std::vector<PictureVariant> variants;
    for (const int factor : order)
        variants.push_back({PictureVariantName(file, factor), factor});
    return variants;
}

std::string PictureVariantName(const std::string& file, int factor)
{
    if (factor == 1)
        return file;
    const std::string suffix = "@" + std::to_string(factor) + "x";
    const size_t dot = file.find_last_of('.');
    const size_t slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}

bool PictureExists(const std::string& name)
{
    if (Package::IsPackageName(name.c_str()))
        return Package::Exists(name.c_str());
    // With an error code, a path that cannot be examined answers false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(name, error);
}

bool ReadPictureVariant(const PictureVariant& variant, int width, int height, Bitmap& into)
{
    try {
        into.LoadImage(variant.name.c_str());
    } catch (const Exception& error) {
        SDL_Log("%s is left aside: %s", variant.name.c_str(), error.GetMessage());
        return false;
    }
    // A 100 x 40 picture needs exactly 200 x 80 pixels at factor 2.
    if (into.GetWidth() != width * variant.factor || into.GetHeight() != height * variant.factor) {
        SDL_Log("%s is left aside: %d x %d pixels, not %d times %d x %d", variant.name.c_str(), into.GetWidth(),
                into.GetHeight(), variant.factor, width, height);
        return false;
    }
    return true;
}

int ReadBestPictureVariant(const std::string& file, double scale, int width, int height, Bitmap& into)
{
    for (const PictureVariant& variant : PictureVariants(file, scale))
        if (PictureExists(variant.name) && ReadPictureVariant(variant, width, height, into))
            return variant.factor;
    return 1;
}

} // namespace reride
