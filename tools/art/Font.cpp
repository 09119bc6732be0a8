/*
 * Turns UTF-8 text into one Path by decoding it to code points, looking up each glyph in FreeType
 * and replaying its outline through OutlineSink. Layout does this work for both drawing and
 * measuring, so the two agree on spacing. Glyphs are loaded in font units and scaled to pixels
 * here.
 */
#include "art/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>
#include <vector>

#include "reride/Exception.h"

namespace art {

// Defined here so that the header needs no FreeType includes. The library owns the face.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

// Decodes UTF-8; a malformed byte stands for U+FFFD so bad input still shows.
std::vector<char32_t> DecodeUtf8(const std::string& text)
{
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes the lead byte announces; 4 marks a byte that cannot start
        // a character.
        const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 4;
        // Strips the length bits from the lead. For C3 A9, the lead leaves 3, and the next byte
        // makes it 3 * 64 + 0x29 = 0xE9.
        char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        // A sequence cut short by the end of the text is malformed too, and this test keeps the
        // loop from reading past it.
        bool valid = extra < 4 && i + extra < text.size();
        for (size_t k = 1; valid && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(valid ? code : 0xFFFD);
        // After a malformed sequence, skip just one byte, so a good character right behind it is
        // still decoded.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

// Receives a glyph's outline in font units and adds it to a path, scaled to
// pixels, with y turned downwards and placed at the pen.
struct OutlineSink {
    Path* path;
    float scale;
    float x;
    float y;

    float X(const FT_Vector* v) const { return x + v->x * scale; }
    float Y(const FT_Vector* v) const { return y - v->y * scale; }

    static OutlineSink& Of(void* user) { return *static_cast<OutlineSink*>(user); }
    static int Move(const FT_Vector* to, void* user)
    {
        OutlineSink& s = Of(user);
        // FreeType does not announce the end of a contour, so the next move closes the one before.
        // Layout closes the last.
        s.path->Close();
        s.path->MoveTo(s.X(to), s.Y(to));
        // A nonzero result would make FreeType stop the decomposition.
        return 0;
    }
    static int Line(const FT_Vector* to, void* user)
    {
        OutlineSink& s = Of(user);
        s.path->LineTo(s.X(to), s.Y(to));
        return 0;
    }
    static int Conic(const FT_Vector* c, const FT_Vector* to, void* user)
    {
        OutlineSink& s = Of(user);
        s.path->QuadTo(s.X(c), s.Y(c), s.X(to), s.Y(to));
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        OutlineSink& s = Of(user);
        s.path->CubicTo(s.X(c1), s.Y(c1), s.X(c2), s.Y(c2), s.X(to), s.Y(to));
        return 0;
    }
};

} // namespace

Font::Font(const char* file)
    : face_(new Face)
{
    const char* failure = nullptr;
    if (FT_Init_FreeType(&face_->library) != 0)
        failure = "FreeType cannot start";
    else if (FT_New_Face(face_->library, file, 0, &face_->face) != 0)
        failure = "not a font FreeType can read";
    else if (!FT_IS_SCALABLE(face_->face))
        failure = "the font has no outlines";
    // The destructor does not run when a constructor throws, so whatever was opened is released
    // here.
    if (failure) {
        if (face_->library)
            FT_Done_FreeType(face_->library);
        delete face_;
        throw reride::Exception("art::Font", (std::string(failure) + ": " + file).c_str(), __FILE__);
    }
}

Font::~Font()
{
    // Closes the face along with the library.
    FT_Done_FreeType(face_->library);
    delete face_;
}

Path Font::Layout(const std::string& text, float size, float x, float baseline, float tracking, float* advance) const
{
    // Loading a glyph overwrites the face's single glyph slot even though this method is const, so
    // one Font must not lay out text on two threads at once.
    FT_Face face = face_->face;
    // At size 16 with 1000 units per em, an advance of 500 units is 8 pixels.
    const float scale = size / face->units_per_EM;
    const bool kerning = HasKerning();
    // The zeroed shift and delta fields make FreeType pass coordinates on unchanged.
    FT_Outline_Funcs funcs = {};
    funcs.move_to = &OutlineSink::Move;
    funcs.line_to = &OutlineSink::Line;
    funcs.conic_to = &OutlineSink::Conic;
    funcs.cubic_to = &OutlineSink::Cubic;

    Path path;
    float pen = 0;
    FT_UInt previous = 0;
    bool first = true;
    for (char32_t code : DecodeUtf8(text)) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (!first) {
            pen += tracking;
            FT_Vector kern = {0, 0};
            // Glyph 0 stands for a missing character and has no meaningful pairs. Unscaled kerning
            // is in font units, like the advances.
            if (kerning && previous != 0 && glyph != 0 && FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0)
                pen += kern.x * scale;
        }
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            OutlineSink sink{&path, scale, x + pen, baseline};
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
            path.Close();
        }
        // Tracking goes in before each letter but the first, so three letters 10 pixels wide with
        // tracking 2 advance 34, not 36.
        pen += face->glyph->metrics.horiAdvance * scale;
        previous = glyph;
        first = false;
    }
    if (advance)
        *advance = pen;
    return path;
}

Path Font::Outline(const std::string& text, float size, float x, float baseline, float tracking) const
{
    return Layout(text, size, x, baseline, tracking, nullptr);
}

TextMetrics Font::Measure(const std::string& text, float size, float tracking) const
{
    TextMetrics metrics;
    // Laying out from (0, 0) makes the bounds relative to the pen's start.
    metrics.ink = Layout(text, size, 0, 0, tracking, &metrics.advance).GetBounds();
    return metrics;
}

float Font::GetAscender(float size) const
{
    return face_->face->ascender * size / face_->face->units_per_EM;
}

float Font::GetDescender(float size) const
{
    // FreeType gives depths below the baseline as negative numbers; the sign is turned to return a
    // distance.
    return -face_->face->descender * size / face_->face->units_per_EM;
}

bool Font::HasKerning() const
{
    return FT_HAS_KERNING(face_->face);
}

} // namespace art
