// Cutting a font strip into glyphs: one row of characters drawn left to
// right with transparent columns between them. A column's strength is its
// largest alpha; glyphs are the runs of columns strong enough for a
// threshold, and the threshold is the lowest one that finds as many glyphs
// as the strip has characters. The strip generator checks its pictures with
// these same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reride/Surface.h"

namespace plenor {

struct GlyphSpan {
    int x = 0;     // first column
    int width = 0; // columns in the glyph
};

// Thresholds are tried from 1 up to this one.
constexpr int kMaxGlyphThreshold = 254;

// Each column's largest alpha. The surface must hold 32-bit pixels with
// alpha in the top byte (IsArgbStrip).
std::vector<uint8_t> ColumnStrengths(const reride::Surface& strip);
bool IsArgbStrip(const reride::Surface& strip);

// Glyphs at threshold t, at most `limit` of them: a column stronger than t
// starts a glyph, a glyph takes columns at least t strong, and the first
// weaker column ends it. A glyph still open at the last column is no glyph.
std::vector<GlyphSpan> ScanGlyphs(const std::vector<uint8_t>& strengths, int t, size_t limit);

// The lowest t from 1 to kMaxGlyphThreshold at which exactly `count` glyphs
// end, or 0 when there is none.
int FindGlyphThreshold(const std::vector<uint8_t>& strengths, size_t count);

} // namespace plenor
