/*
 * Sorts a keyed picture's pixels into rectangles that are wholly kept and rectangles that mix kept
 * and keyed pixels. Begin sizes the flags, MarkRow gathers them per cell, and after kCell rows, or
 * at the last row, EndBand turns them into runs that Emit adds or joins to the band above. The
 * lists are complete only once MarkRow has had as many rows as Begin was told.
 */
#include "KeyCoverage.h"

#include <algorithm>

namespace vodu {

void KeyCoverage::SetWhole(int width, int height)
{
    solid_.clear();
    cutout_.clear();
    if (width > 0 && height > 0)
        solid_.push_back({0, 0, width, height});
}

void KeyCoverage::Begin(int width, int height)
{
    width_ = width;
    height_ = height;
    bandTop_ = 0;
    bandRows_ = 0;
    // Rounded up so a partial last column gets its own cell: a width of 40 gives 3 cells, the last
    // one 8 pixels wide.
    seen_.assign(static_cast<size_t>((width + kCell - 1) / kCell), 0);
    solid_.clear();
    cutout_.clear();
    open_.clear();
    nextOpen_.clear();
}

void KeyCoverage::MarkRow(const uint32_t* row)
{
    for (int x0 = 0, cell = 0; x0 < width_; x0 += kCell, ++cell) {
        const int x1 = std::min(x0 + kCell, width_);
        uint32_t any = 0;
        uint32_t all = 0xFFFFFFFFu;
        for (int x = x0; x < x1; ++x) {
            any |= row[x];
            all &= row[x];
        }
        // Keyed pixels are 0 and kept ones have alpha 255.
        seen_[static_cast<size_t>(cell)] |= static_cast<uint8_t>(((any >> 24) != 0 ? kKept : 0) |
                                                                 ((all >> 24) != 0xFF ? kKeyed : 0));
    }
    ++bandRows_;
    if (bandRows_ == kCell || bandTop_ + bandRows_ == height_)
        EndBand();
}

void KeyCoverage::Emit(int cell, int cells, uint8_t what)
{
    const int x = cell * kCell;
    // Cuts the run off at the picture's right edge: 2 cells from cell 1 at width 40 are 24 pixels
    // wide, not 32.
    const int width = std::min(cells * kCell, width_ - x);
    const bool solid = what == kKept;
    std::vector<PixelRect>& list = solid ? solid_ : cutout_;
    // The same span of the same kind ending just above grows down instead.
    for (int tag : open_) {
        const bool openSolid = tag >= 0;
        PixelRect& above = openSolid ? solid_[static_cast<size_t>(tag)] : cutout_[static_cast<size_t>(-tag - 1)];
        if (openSolid == solid && above.x == x && above.width == width && above.y + above.height == bandTop_) {
            above.height += bandRows_;
            nextOpen_.push_back(tag);
            return;
        }
    }
    list.push_back({x, bandTop_, width, bandRows_});
    const int index = static_cast<int>(list.size()) - 1;
    // The sign tells the list: cutout index 0 is stored as -1 and read back as -(-1) - 1 = 0.
    nextOpen_.push_back(solid ? index : -index - 1);
}

void KeyCoverage::EndBand()
{
    if (bandRows_ == 0)
        return;
    // A cell is solid (only kept pixels), mixed, or empty (only keyed ones).
    auto kind = [this](int cell) -> uint8_t {
        const uint8_t seen = seen_[static_cast<size_t>(cell)];
        return (seen & kKept) ? seen : 0;
    };
    nextOpen_.clear();
    const int cells = static_cast<int>(seen_.size());
    for (int cell = 0; cell < cells;) {
        const uint8_t what = kind(cell);
        int end = cell + 1;
        while (end < cells && kind(end) == what)
            ++end;
        if (what != 0)
            Emit(cell, end - cell, what);
        cell = end;
    }
    // Only rectangles this band added or extended stay open, so a gap of one band ends a rectangle
    // for good.
    open_.swap(nextOpen_);
    bandTop_ += bandRows_;
    bandRows_ = 0;
    std::fill(seen_.begin(), seen_.end(), 0);
}

} // namespace vodu
