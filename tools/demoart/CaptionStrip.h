// A font strip for the text object: each character of a charset set in white
// from an outline font, anti-aliased edges kept, with transparent columns
// between the glyphs and after the last one.
#pragma once

#include <string>

#include "art/Font.h"
#include "reride/Bitmap.h"

namespace demoart {

// Printable ASCII except the double quote, whose two strokes would be cut as
// two glyphs, and the space, which the text object advances over by itself.
extern const char kCaptionCharset[];

// The strip as 32-bit ARGB, `height` pixels high with the baseline at
// `baseline`; at a zoom k above 1 the same strip k times finer, every length
// k times as long and each glyph at k times its column, so exactly k times
// the size. Throws a reride::Exception when the text object's glyph scan
// would not find exactly one glyph per character.
void DrawCaptionStrip(const art::Font& font, float size, int height, float baseline, const std::string& charset,
                      reride::Bitmap& strip, int zoom = 1);

} // namespace demoart
