// Where a keyed picture is solid, cut out or empty, worked out once per
// upload in square cells of kCell pixels, so that drawing it touches only
// the pixels it can write: solid cells go through without the alpha test
// (a software renderer then drops whatever lay under them unshaded), cells
// mixing keyed and kept pixels go through the alpha test, and cells keyed
// out entirely are not drawn at all. Rectangles are in picture pixels (top-
// left origin), cells merged into runs along a row and runs of the same
// span merged down the rows.
#pragma once

#include <cstdint>
#include <vector>

#include "Letterbox.h"

namespace vodu {

class KeyCoverage {
public:
    static constexpr int kCell = 16;

    // Every pixel kept: one solid rectangle (an unkeyed picture).
    void SetWhole(int width, int height);

    // Begin, then MarkRow for every row of pixels, top to bottom; a pixel
    // with alpha 0 is keyed out, all others have alpha 255.
    void Begin(int width, int height);
    void MarkRow(const uint32_t* row);

    const std::vector<PixelRect>& Solid() const { return solid_; }
    const std::vector<PixelRect>& Cutout() const { return cutout_; }

private:
    enum : uint8_t { kKept = 1, kKeyed = 2 };

    // Turns the band of rows marked so far (kCell, or fewer at the bottom)
    // into rectangles.
    void EndBand();
    void Emit(int cell, int cells, uint8_t what);

    int width_ = 0;
    int height_ = 0;
    int bandTop_ = 0;
    int bandRows_ = 0;
    std::vector<uint8_t> seen_;        // per cell of the band: kKept | kKeyed
    std::vector<PixelRect> solid_;
    std::vector<PixelRect> cutout_;
    // Rectangles that ended at the previous band's bottom, which this band
    // may extend: index into solid_ or cutout_ (cutout ones negated - 1).
    std::vector<int> open_;
    std::vector<int> nextOpen_;
};

} // namespace vodu
