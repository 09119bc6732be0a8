// Text from a TrueType font through FreeType. Glyph outlines are taken
// unhinted at full precision and become a Path, so text is filled, blurred
// and graded like any other shape and can sit at fractional positions.
#pragma once

#include <string>

#include "art/Geometry.h"
#include "art/Path.h"

namespace art {

struct TextMetrics {
    float advance = 0; // from the pen's start to where the next text would go
    Box ink;           // the outline's bounds, relative to pen start on the baseline
};

class Font {
public:
    // Opens a font file; throws a reride::Exception naming it when it cannot.
    explicit Font(const char* file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The outline of one line of UTF-8 text, `size` pixels to the em, with the
    // pen starting at (x, baseline). Tracking adds that many pixels between
    // letters; pairs listed in the font's kerning table are spaced as it says.
    Path Outline(const std::string& text, float size, float x, float baseline, float tracking = 0) const;
    TextMetrics Measure(const std::string& text, float size, float tracking = 0) const;

    // Distances above and below the baseline the font is designed for.
    float GetAscender(float size) const;
    float GetDescender(float size) const;
    bool HasKerning() const;

private:
    struct Face;
    Path Layout(const std::string& text, float size, float x, float baseline, float tracking, float* advance) const;

    Face* face_;
};

} // namespace art
