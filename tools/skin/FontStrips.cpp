#include "skin/FontStrips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "art/Canvas.h"
#include "reride/Exception.h"
#include "skin/SkinPalette.h"

namespace skin {

using art::Canvas;
using art::Hex;
using art::Path;

const char kTextCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?'()-/&+#@*%=[]<>";
const char kTimeCharset[] = "0123456789:";

namespace {

constexpr int kGap = 2; // transparent columns between glyphs

int Strength(const Canvas& glyph, int x)
{
    int s = 0;
    for (int y = 0; y < glyph.GetHeight(); ++y)
        s = std::max(s, static_cast<int>(std::lround(glyph.At(x, y).a * 255)));
    return s;
}

std::vector<int> Strengths(const Canvas& glyph)
{
    std::vector<int> s(glyph.GetWidth());
    for (int x = 0; x < glyph.GetWidth(); ++x)
        s[x] = Strength(glyph, x);
    return s;
}

// Appends the glyph's columns [from, from + width) to the strip, then a gap
// of `gap` columns.
void Append(RgbaPicture& strip, const Canvas& glyph, int from, int width, int gap)
{
    const std::vector<uint8_t> rgba = glyph.ToRgba8(false);
    const int oldWidth = strip.width;
    const int newWidth = oldWidth + width + gap;
    std::vector<uint8_t> pixels(static_cast<size_t>(newWidth) * strip.height * 4, 0);
    for (int y = 0; y < strip.height; ++y) {
        std::copy_n(&strip.pixels[static_cast<size_t>(y) * oldWidth * 4], oldWidth * 4,
                    &pixels[static_cast<size_t>(y) * newWidth * 4]);
        std::copy_n(&rgba[(static_cast<size_t>(y) * glyph.GetWidth() + from) * 4], width * 4,
                    &pixels[(static_cast<size_t>(y) * newWidth + oldWidth) * 4]);
    }
    strip.pixels = std::move(pixels);
    strip.width = newWidth;
}

RgbaPicture EmptyStrip(int height, int gap)
{
    // Starts with the gap too, so the first glyph is found like the others.
    RgbaPicture strip;
    strip.width = gap;
    strip.height = height;
    strip.pixels.assign(static_cast<size_t>(gap) * height * 4, 0);
    return strip;
}

// A character set from the outline at `x`, and the one glyph the scanner
// finds in it (none when it finds fewer or more).
struct Placed {
    Canvas canvas;
    std::vector<int> strengths;
    std::optional<GlyphSpan> span;
};

// `stretch` widens the outline by that factor about its ink's left edge.
Placed Place(const art::Font& font, const std::string& text, float size, int width, int height, float x, float baseline,
             float stretch = 1)
{
    Placed p{Canvas(width, height), {}, std::nullopt};
    Path outline = font.Outline(text, size, x, baseline);
    if (stretch != 1) {
        const float left = x + font.Measure(text, size).ink.x0;
        outline = outline.Transformed(
            art::Affine::Translate(-left, 0).Then(art::Affine::Scale(stretch, 1)).Then(art::Affine::Translate(left, 0)));
    }
    p.canvas.Fill(outline, Hex(0xffffff));
    p.strengths = Strengths(p.canvas);
    const std::vector<GlyphSpan> spans = ScanColumns(p.strengths);
    if (spans.size() == 1)
        p.span = spans[0];
    return p;
}

[[noreturn]] void BadGlyph(const std::string& file, char c, const char* why)
{
    throw reride::Exception("DrawOutlineStrip", (std::string("'") + c + "' " + why).c_str(), file.c_str());
}

// A segment of the display: a bar from a to b, `thickness` across, its ends
// cut to points so neighbouring segments meet on a mitre.
Path Segment(art::Point a, art::Point b, float thickness)
{
    const float h = thickness / 2;
    Path p;
    if (a.y == b.y)
        p.AddPolygon({{a.x, a.y}, {a.x + h, a.y - h}, {b.x - h, b.y - h}, {b.x, b.y}, {b.x - h, b.y + h}, {a.x + h, a.y + h}});
    else
        p.AddPolygon({{a.x, a.y}, {a.x + h, a.y + h}, {b.x + h, b.y - h}, {b.x, b.y}, {b.x - h, b.y - h}, {a.x - h, a.y + h}});
    return p;
}

} // namespace

FontStrip DrawOutlineStrip(const art::Font& font, float size, int height, float baseline, const std::string& charset,
                           const std::string& file, int spaceWidth, int spacing, const Zoom& z)
{
    FontStrip strip{ZoomedFile(file, z.k), charset, spaceWidth, spacing, EmptyStrip(z.Px(height), z.Px(kGap))};
    for (char c : charset) {
        const std::string text(1, c);
        const art::TextMetrics m = font.Measure(text, size);
        const int width = static_cast<int>(std::ceil(m.ink.Width())) + 6;

        // Of the sub-pixel placements, the one that loses least to columns
        // too faint for the scanner: the crispest glyph the player can show.
        // A finer strip places its glyphs where the 1 x one does.
        std::optional<Placed> best;
        float bestX = 0, bestLoss = 1e9f;
        for (int step = 0; step < 8; ++step) {
            const float x = 2 - m.ink.x0 + step / 8.0f;
            Placed p = Place(font, text, size, width, height, x, baseline);
            if (!p.span)
                continue;
            float loss = 0;
            for (int col = 0; col < width; ++col)
                if (col < p.span->x || col >= p.span->x + p.span->width)
                    loss += p.strengths[col];
            if (loss < bestLoss) {
                bestLoss = loss;
                bestX = x;
                best = std::move(p);
            }
        }
        if (!best)
            BadGlyph(strip.file, c, "does not scan as a single glyph");
        const GlyphSpan one = *best->span;
        if (z.k == 1) {
            Append(strip.picture, best->canvas, one.x, one.width, kGap);
            continue;
        }

        // Finer: the same placement k times over. Where the scanner cuts that
        // more than a pixel too short or too long (the 1 x glyph lost faint
        // edges a finer one keeps, or the other way round), the nearest
        // eighth of a finer pixel to it, then the least widening or
        // narrowing by quarters of one, that keeps the glyph k times as wide
        // and in its place.
        const float inkWidth = std::max(z(m.ink.Width()), 1.0f);
        std::optional<Placed> finer;
        for (int widen = 0; widen <= 8 && !finer; ++widen)
            for (int nudge = 0; nudge <= 4 && !finer; ++nudge)
                for (const int widenSign : {1, -1})
                    for (const int nudgeSign : {-1, 1}) {
                        if (finer || (widen == 0 && widenSign < 0) || (nudge == 0 && nudgeSign > 0))
                            continue;
                        Placed p = Place(font, text, z(size), z.Px(width), z.Px(height),
                                         z(bestX) + nudgeSign * nudge / 8.0f, z(baseline),
                                         1 + widenSign * widen / 4.0f / inkWidth);
                        if (p.span && std::abs(p.span->width - z.Px(one.width)) <= 1 &&
                            std::abs(p.span->x - z.Px(one.x)) <= 1)
                            finer = std::move(p);
                    }
        if (!finer)
            BadGlyph(strip.file, c, "does not scan k times as wide as at 1 x");
        Append(strip.picture, finer->canvas, finer->span->x, finer->span->width, z.Px(kGap));
    }
    return strip;
}

FontStrip DrawTimeStrip(const Zoom& z)
{
    constexpr int kHeight = 16, kCell = 11;
    constexpr float kThick = 2.2f, kGapAlong = 0.55f;
    // Segment centre lines: left and right stems, top, middle and bottom bars.
    constexpr float xl = 1.1f, xr = kCell - 1.1f, yt = 1.1f, ym = 8.0f, yb = kHeight - 1.1f;
    const float thick = z(kThick);
    const Path segments[7] = {
        Segment(z({xl + kGapAlong, yt}), z({xr - kGapAlong, yt}), thick), // a: top
        Segment(z({xr, yt + kGapAlong}), z({xr, ym - kGapAlong}), thick), // b: upper right
        Segment(z({xr, ym + kGapAlong}), z({xr, yb - kGapAlong}), thick), // c: lower right
        Segment(z({xl + kGapAlong, yb}), z({xr - kGapAlong, yb}), thick), // d: bottom
        Segment(z({xl, ym + kGapAlong}), z({xl, yb - kGapAlong}), thick), // e: lower left
        Segment(z({xl, yt + kGapAlong}), z({xl, ym - kGapAlong}), thick), // f: upper left
        Segment(z({xl + kGapAlong, ym}), z({xr - kGapAlong, ym}), thick), // g: middle
    };
    // Segments lit for each digit, a..g as bits 0..6.
    constexpr int kLit[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

    FontStrip strip{ZoomedFile("font_time.png", z.k), kTimeCharset, 6, 2, EmptyStrip(z.Px(kHeight), z.Px(kGap))};
    for (int digit = 0; digit < 10; ++digit) {
        Canvas glyph(z.Px(kCell), z.Px(kHeight));
        Path unlit, lit;
        for (int s = 0; s < 7; ++s)
            (kLit[digit] >> s & 1 ? lit : unlit).Append(segments[s]);
        glyph.Fill(unlit, Hex(kLcdGhost, 0.46f));
        glyph.Fill(lit, art::Paint::Linear({0, 0}, {0, z(kHeight)}, {{0.0f, Hex(kLcdLit)}, {0.5f, Hex(kLcdLitCore)},
                                                                     {1.0f, Hex(kLcdLit)}}));
        Append(strip.picture, glyph, 0, z.Px(kCell), z.Px(kGap));
    }
    Canvas colon(z.Px(2), z.Px(kHeight));
    Path dots;
    dots.AddRect(0, z(4), z(2), z(2));
    dots.AddRect(0, z(10), z(2), z(2));
    colon.Fill(dots, Hex(kLcdLitCore));
    Append(strip.picture, colon, 0, z.Px(2), z.Px(kGap));
    return strip;
}

} // namespace skin
