#include "skin/FontStrips.h"

#include <algorithm>
#include <cmath>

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

// Appends the glyph's columns [from, from + width) to the strip, then a gap.
void Append(RgbaPicture& strip, const Canvas& glyph, int from, int width)
{
    const std::vector<uint8_t> rgba = glyph.ToRgba8(false);
    const int oldWidth = strip.width;
    const int newWidth = oldWidth + width + kGap;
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

RgbaPicture EmptyStrip(int height)
{
    // Starts with the gap too, so the first glyph is found like the others.
    RgbaPicture strip;
    strip.width = kGap;
    strip.height = height;
    strip.pixels.assign(static_cast<size_t>(kGap) * height * 4, 0);
    return strip;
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
                           const std::string& file, int spaceWidth, int spacing)
{
    FontStrip strip{file, charset, spaceWidth, spacing, EmptyStrip(height)};
    for (char c : charset) {
        const std::string text(1, c);
        const art::TextMetrics m = font.Measure(text, size);
        const int width = static_cast<int>(std::ceil(m.ink.Width())) + 6;

        // Of the sub-pixel placements, the one that loses least to columns
        // too faint for the scanner: the crispest glyph the player can show.
        Canvas best(width, height);
        int bestFrom = 0, bestWidth = 0;
        float bestLoss = 1e9f;
        for (int step = 0; step < 8; ++step) {
            Canvas glyph(width, height);
            glyph.Fill(font.Outline(text, size, 2 - m.ink.x0 + step / 8.0f, baseline), Hex(0xffffff));
            const std::vector<int> s = Strengths(glyph);
            const std::vector<GlyphSpan> spans = ScanColumns(s);
            if (spans.size() != 1)
                continue;
            float loss = 0;
            for (int x = 0; x < width; ++x)
                if (x < spans[0].x || x >= spans[0].x + spans[0].width)
                    loss += s[x];
            if (loss < bestLoss) {
                bestLoss = loss;
                best = glyph;
                bestFrom = spans[0].x;
                bestWidth = spans[0].width;
            }
        }
        if (bestWidth == 0)
            BadGlyph(file, c, "does not scan as a single glyph");
        Append(strip.picture, best, bestFrom, bestWidth);
    }
    return strip;
}

FontStrip DrawTimeStrip()
{
    constexpr int kHeight = 16, kCell = 11;
    constexpr float kThick = 2.2f, kGapAlong = 0.55f;
    // Segment centre lines: left and right stems, top, middle and bottom bars.
    constexpr float xl = 1.1f, xr = kCell - 1.1f, yt = 1.1f, ym = 8.0f, yb = kHeight - 1.1f;
    const Path segments[7] = {
        Segment({xl + kGapAlong, yt}, {xr - kGapAlong, yt}, kThick), // a: top
        Segment({xr, yt + kGapAlong}, {xr, ym - kGapAlong}, kThick), // b: upper right
        Segment({xr, ym + kGapAlong}, {xr, yb - kGapAlong}, kThick), // c: lower right
        Segment({xl + kGapAlong, yb}, {xr - kGapAlong, yb}, kThick), // d: bottom
        Segment({xl, ym + kGapAlong}, {xl, yb - kGapAlong}, kThick), // e: lower left
        Segment({xl, yt + kGapAlong}, {xl, ym - kGapAlong}, kThick), // f: upper left
        Segment({xl + kGapAlong, ym}, {xr - kGapAlong, ym}, kThick), // g: middle
    };
    // Segments lit for each digit, a..g as bits 0..6.
    constexpr int kLit[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

    FontStrip strip{"font_time.png", kTimeCharset, 6, 2, EmptyStrip(kHeight)};
    for (int digit = 0; digit < 10; ++digit) {
        Canvas glyph(kCell, kHeight);
        Path unlit, lit;
        for (int s = 0; s < 7; ++s)
            (kLit[digit] >> s & 1 ? lit : unlit).Append(segments[s]);
        glyph.Fill(unlit, Hex(kLcdGhost, 0.46f));
        glyph.Fill(lit, art::Paint::Linear({0, 0}, {0, kHeight}, {{0.0f, Hex(kLcdLit)}, {0.5f, Hex(kLcdLitCore)},
                                                                  {1.0f, Hex(kLcdLit)}}));
        Append(strip.picture, glyph, 0, kCell);
    }
    Canvas colon(2, kHeight);
    Path dots;
    dots.AddRect(0, 4, 2, 2);
    dots.AddRect(0, 10, 2, 2);
    colon.Fill(dots, Hex(kLcdLitCore));
    Append(strip.picture, colon, 0, 2);
    return strip;
}

} // namespace skin
